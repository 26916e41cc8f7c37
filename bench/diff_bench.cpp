// The change report against the least any comparison must do: stream both images once
// in large pieces and count the differing bytes. The "ratio" counter is the report's
// time over that lower bound, both measured in the same iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/diff/rom_diff.h"
#include "core/rom/rom_image.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMiB = 1024 * 1024;
// A headered 3 MiB image.
constexpr std::size_t kImageSize = 3 * kMiB + 512;

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

struct Pair {
  std::string edited;
  std::string copy;
};

// Random bytes with the game's title, and a copy with `changes` bytes changed at
// scattered places, tables included.
Pair MakePair(const std::filesystem::path& folder, std::size_t changes) {
  std::vector<std::uint8_t> copy(kImageSize);
  std::uint32_t seed = 2024;
  for (auto& byte : copy) {
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(seed >> 24);
  }
  const std::string title = "EARTH BOUND (J)";
  for (std::size_t i = 0; i < title.size(); ++i)
    copy[tobrel::kTitleOffset + i] = static_cast<std::uint8_t>(title[i]);
  std::vector<std::uint8_t> edited = copy;
  for (std::size_t n = changes; n > 0; --n) {
    seed = seed * 1664525u + 1013904223u;
    std::size_t at = 512 + ((static_cast<std::uint64_t>(seed) * (kImageSize - 512)) >> 32);
    bool inTitle = at >= tobrel::kTitleOffset && at < tobrel::kTitleOffset + title.size();
    if (edited[at] != copy[at] || inTitle) {
      ++n;  // taken, or the title: pick another place
      continue;
    }
    edited[at] = static_cast<std::uint8_t>(copy[at] ^ 0x5A);
  }
  Pair pair{(folder / "edited.smc").string(), (folder / "copy.smc").string()};
  WriteBytes(pair.edited, edited);
  WriteBytes(pair.copy, copy);
  return pair;
}

// Reads both files once in 1 MiB pieces and counts the differing bytes.
std::size_t StreamBoth(const Pair& pair) {
  static thread_local std::vector<std::uint8_t> pieceA(kMiB);
  static thread_local std::vector<std::uint8_t> pieceB(kMiB);
  std::FILE* a = std::fopen(pair.edited.c_str(), "rb");
  std::FILE* b = std::fopen(pair.copy.c_str(), "rb");
  std::size_t differing = 0;
  for (;;) {
    if (a == nullptr || b == nullptr) break;
    std::size_t gotA = std::fread(pieceA.data(), 1, kMiB, a);
    std::size_t gotB = std::fread(pieceB.data(), 1, kMiB, b);
    std::size_t got = gotA < gotB ? gotA : gotB;
    for (std::size_t i = 0; i < got; ++i) differing += pieceA[i] != pieceB[i];
    if (got < kMiB) break;
  }
  if (a != nullptr) std::fclose(a);
  if (b != nullptr) std::fclose(b);
  return differing;
}

std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

void BM_RomDiff(benchmark::State& state) {
  Pair pair = MakePair(Folder(), static_cast<std::size_t>(state.range(0)));
  double streamSeconds = 0;
  double diffSeconds = 0;
  std::clock_t streamCpu = 0;
  std::clock_t diffCpu = 0;
  std::size_t lines = 0;
  for (auto _ : state) {
    std::clock_t cpuStart = std::clock();
    auto start = Clock::now();
    benchmark::DoNotOptimize(StreamBoth(pair));
    auto streamed = Clock::now();
    std::clock_t cpuStreamed = std::clock();
    tobrel::RomDiff diff = tobrel::DiffRomFiles(pair.edited, pair.copy);
    std::string report = tobrel::DiffReportText(diff.differences);
    auto compared = Clock::now();
    std::clock_t cpuCompared = std::clock();
    if (!diff.ok) {
      state.SkipWithError(diff.error.c_str());
      return;
    }
    benchmark::DoNotOptimize(report);
    lines = diff.differences.size();
    streamCpu += cpuStreamed - cpuStart;
    diffCpu += cpuCompared - cpuStreamed;
    double seconds = std::chrono::duration<double>(compared - streamed).count();
    streamSeconds += std::chrono::duration<double>(streamed - start).count();
    diffSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["lower_bound_ms"] =
      benchmark::Counter(streamSeconds * 1000, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = streamSeconds > 0 ? diffSeconds / streamSeconds : 0;
  // The same in processor time, which other work on a busy machine disturbs less.
  state.counters["cpu_ratio"] =
      streamCpu > 0 ? static_cast<double>(diffCpu) / static_cast<double>(streamCpu) : 0;
  state.counters["lines"] = static_cast<double>(lines);
  std::filesystem::remove(pair.edited);
  std::filesystem::remove(pair.copy);
}

BENCHMARK(BM_RomDiff)->ArgName("changes")->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Folder() = std::filesystem::temp_directory_path() /
             ("tobrel-diff-bench-" +
              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(Folder());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
  return 0;
}
