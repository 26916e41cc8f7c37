// Loading a ROM image: open, identify, read every table and sort the lists, as the
// Load ROM command does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/rom/checksum.h"
#include "core/session/rom_session.h"
#include "core/session/status_line.h"

namespace {

using namespace tobrel;

class SilentFeedback : public Feedback {
 public:
  void Warn(const std::string&, const std::string&) override {}
  void PlaySound(Sound) override {}
};

// A 3 MiB EarthBound image, with its copier header or without, and random table bytes,
// in a temporary file removed when the program ends.
class ImageFile {
 public:
  explicit ImageFile(std::uint32_t cartridgeStart) {
    m_path = std::filesystem::temp_directory_path() /
             ("tobrel-load-bench-" + std::to_string(::getpid()) + "-" +
              std::to_string(cartridgeStart) + ".smc");
    std::vector<char> bytes(3 * 1024 * 1024 + cartridgeStart);
    std::mt19937 random(1995);
    for (char& byte : bytes) byte = static_cast<char>(random());
    const std::string title = "EARTH BOUND (J)";
    std::copy(title.begin(), title.end(),
              bytes.begin() + FileOffset(kTitleOffset, cartridgeStart));
    std::ofstream(m_path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ~ImageFile() {
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
  }
  std::string Path() const { return m_path.string(); }

 private:
  std::filesystem::path m_path;
};

const ImageFile& Image(bool headered = true) {
  static const ImageFile withHeader(kCopierHeaderSize);
  static const ImageFile withoutHeader(0);
  return headered ? withHeader : withoutHeader;
}

void BM_LoadRom(benchmark::State& state) {
  SilentFeedback feedback;
  Workspace workspace;
  const bool headered = state.range(0) != 0;
  for (auto _ : state) {
    if (!LoadRom(workspace, Image(headered).Path(), feedback)) {
      state.SkipWithError("could not load the image");
      return;
    }
    benchmark::DoNotOptimize(workspace.rom.size);
  }
}
// 1: with the copier header, 0: a headerless image.
BENCHMARK(BM_LoadRom)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The cartridge checksum of a 3 MiB image, as the status line computes it after a load.
void BM_CheckChecksum(benchmark::State& state) {
  RomImage rom;
  if (!rom.stream.OpenForReading(Image().Path())) {
    state.SkipWithError("could not open the image");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(CheckChecksum(rom));
}
BENCHMARK(BM_CheckChecksum)->Unit(benchmark::kMicrosecond);

// The root node's whole status line: kind, size, checksum and the possession mark.
void BM_RootStatusLine(benchmark::State& state) {
  SilentFeedback feedback;
  Workspace workspace;
  if (!LoadRom(workspace, Image(false).Path(), feedback)) {
    state.SkipWithError("could not load the image");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(StatusLineFor(TreeNode::Root, workspace.rom));
}
BENCHMARK(BM_RootStatusLine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
