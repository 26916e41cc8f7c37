// Loading a ROM image: open, identify, read every table and sort the lists, as the
// Load ROM command does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/session/rom_session.h"

namespace {

using namespace tobrel;

class SilentFeedback : public Feedback {
 public:
  void Warn(const std::string&, const std::string&) override {}
  void PlaySound(Sound) override {}
};

// A 3 MiB EarthBound image with its copier header and random table bytes, in a
// temporary file removed when the program ends.
class ImageFile {
 public:
  ImageFile() {
    m_path = std::filesystem::temp_directory_path() /
             ("tobrel-load-bench-" + std::to_string(::getpid()) + ".smc");
    std::vector<char> bytes(3 * 1024 * 1024 + 512);
    std::mt19937 random(1995);
    for (char& byte : bytes) byte = static_cast<char>(random());
    const std::string title = "EARTH BOUND (J)";
    std::copy(title.begin(), title.end(), bytes.begin() + kTitleOffset);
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

const ImageFile& Image() {
  static const ImageFile file;
  return file;
}

void BM_LoadRom(benchmark::State& state) {
  SilentFeedback feedback;
  Workspace workspace;
  for (auto _ : state) {
    if (!LoadRom(workspace, Image().Path(), feedback)) {
      state.SkipWithError("could not load the image");
      return;
    }
    benchmark::DoNotOptimize(workspace.rom.size);
  }
}
BENCHMARK(BM_LoadRom)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
