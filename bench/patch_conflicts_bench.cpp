// Patch conflicts of five patches on a 6 MiB ROM against the change report of each
// patched image (tobrel-cli diff RESULT ROM, five times): the "ratio" counter is the
// conflict report's time over those five reports', both measured in the same iteration.
#include <chrono>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/diff/patch_conflicts.h"
#include "core/diff/rom_diff.h"
#include "core/patch/patch_file_apply.h"
#include "core/rom/rom_image.h"
#include "support/patch_builders.h"

namespace {

using namespace tobrel::bench;
using Clock = std::chrono::steady_clock;

// A headered 6 MiB image.
constexpr std::size_t kImageSize = 6 * kMiB + 512;
constexpr int kPatches = 5;

// An IPS patch of every run of bytes that differ.
std::vector<std::uint8_t> IpsBetween(const std::vector<std::uint8_t>& from,
                                     const std::vector<std::uint8_t>& to) {
  std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> records;
  for (std::size_t at = 0; at < to.size();) {
    if (from[at] == to[at]) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < to.size() && end - at < 0xFFFF && from[end] != to[end]) ++end;
    records.push_back({static_cast<std::uint32_t>(at),
                       {to.begin() + static_cast<std::ptrdiff_t>(at),
                        to.begin() + static_cast<std::ptrdiff_t>(end)}});
    at = end;
  }
  return tobrel::testing::IpsPatch(records);
}

struct Scenario {
  std::string rom;
  std::vector<std::string> patches;
  std::vector<std::string> results;
};

// Random bytes with the game's title; each patch changes 1000 scattered bytes of its own
// and a 4 KiB block all patches write; the first three are BPS, the others IPS.
Scenario MakeScenario() {
  RandomBytes random;
  std::vector<std::uint8_t> rom = random.Image(kImageSize);
  const std::string title = "EARTH BOUND (J)";
  for (std::size_t i = 0; i < title.size(); ++i)
    rom[tobrel::kTitleOffset + i] = static_cast<std::uint8_t>(title[i]);
  Scenario scenario;
  scenario.rom = (ScratchFolder() / "rom.smc").string();
  WriteBytes(scenario.rom, rom);
  for (int p = 0; p < kPatches; ++p) {
    std::vector<std::uint8_t> edited = rom;
    ChangeScatteredBytes(edited, 1000, random, 512, [&](std::size_t at) {
      return at >= tobrel::kTitleOffset && at < tobrel::kTitleOffset + title.size();
    });
    for (std::size_t at = 0x500000; at < 0x501000; ++at) edited[at] = static_cast<std::uint8_t>(p);
    const bool bps = p < 3;
    std::string patch =
        (ScratchFolder() / ("p" + std::to_string(p) + (bps ? ".bps" : ".ips"))).string();
    WriteBytes(patch,
               bps ? tobrel::testing::BpsPatchBetween(rom, edited) : IpsBetween(rom, edited));
    std::string result = (ScratchFolder() / ("result" + std::to_string(p) + ".smc")).string();
    tobrel::ApplyPatchFile(scenario.rom, patch, tobrel::PatchKind::Unknown, result, tobrel::OutputGuard{});
    scenario.patches.push_back(patch);
    scenario.results.push_back(result);
  }
  return scenario;
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_PatchConflicts(benchmark::State& state) {
  Scenario scenario = MakeScenario();
  double diffSeconds = 0;
  double conflictSeconds = 0;
  std::size_t conflicts = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    for (const std::string& result : scenario.results) {
      tobrel::RomDiff diff = tobrel::DiffRomFiles(result, scenario.rom);
      benchmark::DoNotOptimize(tobrel::DiffReportText(diff.differences));
    }
    diffSeconds += SecondsSince(start);

    start = Clock::now();
    tobrel::ConflictReport report = tobrel::FindPatchConflicts(scenario.rom, scenario.patches);
    std::string text = tobrel::ConflictReportText(report);
    const double seconds = SecondsSince(start);
    conflictSeconds += seconds;
    state.SetIterationTime(seconds);
    if (!report.ok) {
      state.SkipWithError(report.error.c_str());
      return;
    }
    benchmark::DoNotOptimize(text);
    conflicts = report.conflicts.size();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["diffs_ms"] = diffSeconds / iterations * 1000;
  state.counters["ratio"] = conflictSeconds / diffSeconds;
  state.counters["conflicts"] = static_cast<double>(conflicts);
}

BENCHMARK(BM_PatchConflicts)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunInScratchFolder(argc, argv, "conflicts"); }
