// apply-ips against copying the image file: the copy reads the whole image and writes
// it through the same replacing file (synced, renamed), so the "ratio" counter is what
// checking and applying the patch costs on top of the file work any apply must do. Both
// are measured in the same iteration. "peak_mib" is the process's peak memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/files/replacing_file.h"
#include "core/patch/ips_patcher.h"
#include "core/patch/ips_writer.h"
#include "core/patch/patch_file_apply.h"
#include "core/rom/rom_stream.h"

namespace {

using namespace tobrel::bench;
using Clock = std::chrono::steady_clock;

// An image of `size` random bytes and a patch changing `changed` scattered bytes of it.
bool MakeImageAndPatch(std::size_t size, std::size_t changed, std::string& image,
                       std::string& patch) {
  RandomBytes random;
  std::vector<std::uint8_t> copy = random.Image(size);
  std::vector<std::uint8_t> edited = copy;
  ChangeScatteredBytes(edited, changed, random);
  image = (ScratchFolder() / "image.smc").string();
  patch = (ScratchFolder() / "image.ips").string();
  std::string editedPath = (ScratchFolder() / "edited.smc").string();
  WriteBytes(image, copy);
  WriteBytes(editedPath, edited);
  tobrel::RomStream a;
  tobrel::RomStream b;
  if (!a.OpenForReading(editedPath) || !b.OpenForReading(image)) return false;
  std::atomic<std::int32_t> done{0};
  return tobrel::IpsWriter(a, b, patch, tobrel::OutputGuard{}, done).written;
}

bool CopyImage(const std::string& from, const std::string& to) {
  std::vector<std::uint8_t> bytes;
  std::string reason;
  if (!tobrel::ReadWholeFile(from, tobrel::kIpsMaxFileSize, bytes, reason)) return false;
  tobrel::ReplacingFile file;
  if (!file.Open(to)) return false;
  file.Write(bytes.data(), bytes.size());
  return file.Commit();
}

void BM_ApplyIps(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0)) * kMiB;
  const std::size_t changed = state.range(1) == 0 ? 1000 : size / 10;
  std::string image;
  std::string patch;
  if (!MakeImageAndPatch(size, changed, image, patch)) {
    state.SkipWithError("could not make the patch");
    return;
  }
  const std::string copyPath = (ScratchFolder() / "copy.smc").string();
  const std::string outputPath = (ScratchFolder() / "output.smc").string();
  double copySeconds = 0;
  double applySeconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    bool copied = CopyImage(image, copyPath);
    auto middle = Clock::now();
    tobrel::PatchApplyResult result = tobrel::ApplyIpsFile(image, patch, outputPath, tobrel::OutputGuard{});
    auto end = Clock::now();
    if (!copied || !result.applied) {
      state.SkipWithError(result.error.c_str());
      return;
    }
    copySeconds += std::chrono::duration<double>(middle - start).count();
    double apply = std::chrono::duration<double>(end - middle).count();
    applySeconds += apply;
    state.SetIterationTime(apply);
  }
  state.counters["copy_ms"] = benchmark::Counter(copySeconds * 1000, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = copySeconds > 0 ? applySeconds / copySeconds : 0;
  state.counters["patch_kib"] =
      static_cast<double>(std::filesystem::file_size(patch)) / 1024.0;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_mib"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(BM_ApplyIps)
    ->ArgNames({"MiB", "tenth"})
    ->Args({6, 0})
    ->Args({6, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunInScratchFolder(argc, argv, "ips-apply"); }
