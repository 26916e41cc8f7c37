// IPS make then apply: the patch made from two images of one length turns the first
// into the second.
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/files/replacing_file.h"
#include "core/patch/ips_patcher.h"
#include "core/patch/ips_writer.h"
#include "core/rom/rom_stream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() /
                ("tobrel-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

void Write(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input is the edited image; the un-edited one differs in the bytes a simple
  // pattern picks, so runs, gaps, long stretches and "EOF" offsets all come up.
  if (size == 0 || size > 70000) return 0;
  Bytes edited(data, data + size);
  Bytes unedited(size);
  for (std::size_t i = 0; i < size; ++i) {
    unedited[i] = (i * 2654435761u >> 13) % 3 == 0 ? static_cast<std::uint8_t>(~data[i]) : data[i];
  }
  Write(Folder() / "edited.smc", edited);
  Write(Folder() / "unedited.smc", unedited);
  tobrel::RomStream a;
  tobrel::RomStream b;
  if (!a.OpenForReading((Folder() / "edited.smc").string()) ||
      !b.OpenForReading((Folder() / "unedited.smc").string())) {
    std::abort();
  }
  std::atomic<std::int32_t> done{0};
  std::string patchPath = (Folder() / "patch.ips").string();
  if (!tobrel::IpsWriter(a, b, patchPath, tobrel::OutputGuard{}, done, 4096).written) std::abort();
  Bytes patch;
  std::string reason;
  if (!tobrel::ReadWholeFile(patchPath, 1 << 24, patch, reason)) std::abort();
  Bytes image = unedited;
  if (!tobrel::ApplyIpsPatch(patch, image, reason) || image != edited) std::abort();
  return 0;
}
