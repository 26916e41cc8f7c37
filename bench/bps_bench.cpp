// The BPS writer against the least any comparison must do: stream both images once in
// large pieces and count the differing bytes. The "ratio" counter is the writer's time
// over that lower bound, both measured in the same iteration; "size_ratio" is the
// patch's size over 8 bytes per differing run plus the differing bytes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/patch/bps_writer.h"
#include "core/rom/rom_stream.h"

namespace {

using tobrel::RomStream;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMiB = 1024 * 1024;

// Differences: 0 = none, 1 = 1000 scattered bytes, 2 = one byte in a hundred.
std::size_t DifferingBytes(std::size_t size, int kind) {
  return kind == 0 ? 0 : kind == 1 ? 1000 : size / 100;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

struct Pair {
  std::string edited;
  std::string copy;
  std::size_t runs = 0;
};

Pair MakePair(const std::filesystem::path& folder, std::size_t size, int kind) {
  std::vector<std::uint8_t> copy(size);
  std::uint32_t seed = 2024;
  for (auto& byte : copy) {
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(seed >> 24);
  }
  std::vector<std::uint8_t> edited = copy;
  for (std::size_t n = DifferingBytes(size, kind); n > 0; --n) {
    seed = seed * 1664525u + 1013904223u;
    std::size_t at = (static_cast<std::uint64_t>(seed) * size) >> 32;
    if (edited[at] != copy[at]) {
      ++n;  // already taken: pick another place
      continue;
    }
    edited[at] = static_cast<std::uint8_t>(copy[at] ^ 0x5A);
  }
  std::string stem = std::to_string(size) + "-" + std::to_string(kind);
  Pair pair{(folder / (stem + "-edited.smc")).string(), (folder / (stem + "-copy.smc")).string()};
  for (std::size_t i = 0; i < size; ++i) {
    if (edited[i] != copy[i] && (i == 0 || edited[i - 1] == copy[i - 1])) ++pair.runs;
  }
  WriteBytes(pair.edited, edited);
  WriteBytes(pair.copy, copy);
  return pair;
}

// Reads both files once in 1 MiB pieces and counts the differing bytes.
std::size_t StreamBoth(RomStream& a, RomStream& b) {
  static thread_local std::vector<std::uint8_t> pieceA(kMiB);
  static thread_local std::vector<std::uint8_t> pieceB(kMiB);
  a.Seek(0);
  b.Seek(0);
  std::size_t differing = 0;
  for (;;) {
    std::size_t gotA = std::fread(pieceA.data(), 1, kMiB, a.Handle());
    std::size_t gotB = std::fread(pieceB.data(), 1, kMiB, b.Handle());
    std::size_t got = gotA < gotB ? gotA : gotB;
    for (std::size_t i = 0; i < got; ++i) differing += pieceA[i] != pieceB[i];
    if (got < kMiB) break;
  }
  return differing;
}

std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

void BM_BpsWriter(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0)) * kMiB;
  const int kind = static_cast<int>(state.range(1));
  Pair pair = MakePair(Folder(), size, kind);
  std::string patchPath = (Folder() / "bench.bps").string();
  RomStream edited;
  RomStream copy;
  if (!edited.OpenForReading(pair.edited) || !copy.OpenForReading(pair.copy)) {
    state.SkipWithError("could not open the images");
    return;
  }
  tobrel::IpsProgress progress;
  double streamSeconds = 0;
  double writerSeconds = 0;
  std::clock_t streamCpu = 0;
  std::clock_t writerCpu = 0;
  std::uint64_t patchSize = 0;
  for (auto _ : state) {
    std::clock_t cpuStart = std::clock();
    auto start = Clock::now();
    benchmark::DoNotOptimize(StreamBoth(edited, copy));
    auto streamed = Clock::now();
    std::clock_t cpuStreamed = std::clock();
    tobrel::BpsWriteResult result = tobrel::BpsWriter(edited, copy, patchPath, progress);
    auto written = Clock::now();
    std::clock_t cpuWritten = std::clock();
    streamCpu += cpuStreamed - cpuStart;
    writerCpu += cpuWritten - cpuStreamed;
    if (!result.written) {
      state.SkipWithError(result.error.c_str());
      return;
    }
    patchSize = result.patchSize;
    double writer = std::chrono::duration<double>(written - streamed).count();
    streamSeconds += std::chrono::duration<double>(streamed - start).count();
    writerSeconds += writer;
    state.SetIterationTime(writer);
  }
  state.counters["lower_bound_ms"] =
      benchmark::Counter(streamSeconds * 1000, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = streamSeconds > 0 ? writerSeconds / streamSeconds : 0;
  // The same in processor time, which other work on a busy machine disturbs less.
  state.counters["cpu_ratio"] =
      streamCpu > 0 ? static_cast<double>(writerCpu) / static_cast<double>(streamCpu) : 0;
  const std::size_t differing = DifferingBytes(size, kind);
  const double sizeGoal = static_cast<double>(8 * pair.runs + differing);
  state.counters["differing"] = static_cast<double>(differing);
  state.counters["runs"] = static_cast<double>(pair.runs);
  state.counters["patch_bytes"] = static_cast<double>(patchSize);
  state.counters["size_ratio"] = sizeGoal > 0 ? static_cast<double>(patchSize) / sizeGoal : 0;
  std::filesystem::remove(pair.edited);
  std::filesystem::remove(pair.copy);
}

BENCHMARK(BM_BpsWriter)
    ->ArgNames({"MiB", "diff"})
    ->ArgsProduct({{3, 6}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Folder() = std::filesystem::temp_directory_path() /
             ("tobrel-bps-bench-" +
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
