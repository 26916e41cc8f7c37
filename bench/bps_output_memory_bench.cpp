// apply-bps ROM PATCH --output OUT with a large patch of one-byte actions, as a whole
// tobrel-cli process: its peak memory against the goal of the source and the target
// held once each plus 16 MiB ("peak_mib" next to "limit_mib"; "within" is 1 when it
// holds), and its time per MiB of patch ("ms_per_patch_mib", which stays flat from the
// small patch to the large one when the time is linear in the patch).
//
// The patches are written as they are made, so this program stays small: a started
// child's peak memory is at least its parent's at the start.
//   moves 0: a read of the source, a byte of the patch, a repeat of the result's last
//            byte, over and over (nothing moved);
//   moves 1: the same with a copy from the source in between (every kind of action).
// TOBREL_BENCH_CLI names another tobrel-cli to measure (an earlier build, for before and
// after).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/patch/bps_format.h"

namespace {

using namespace tobrel::bench;

const std::string kCli = ProgramPath("TOBREL_BENCH_CLI", TOBREL_CLI_PATH);
constexpr double kAllowanceMiB = 16;

std::string Scratch(const std::string& name) { return (ScratchFolder() / name).string(); }

std::uint8_t SourceByte(std::uint64_t at) { return static_cast<std::uint8_t>(at * 7 + (at >> 9)); }

// Bytes written to a file in 1 MiB pieces, with their CRC32.
class PieceWriter {
 public:
  explicit PieceWriter(const std::string& path) : m_file(std::fopen(path.c_str(), "wb")) {}
  ~PieceWriter() { Close(); }
  void Add(std::uint8_t byte) {
    m_piece.push_back(byte);
    if (m_piece.size() == kMiB) Flush();
  }
  void AddNumber(std::uint64_t value) {
    m_number.clear();
    tobrel::AppendBpsNumber(m_number, value);
    for (std::uint8_t byte : m_number) Add(byte);
  }
  void AddCrc(std::uint32_t crc) {
    for (int i = 0; i < 4; ++i) Add(static_cast<std::uint8_t>(crc >> (8 * i)));
  }
  std::uint32_t Crc() {
    Flush();
    return m_crc;
  }
  bool Close() {
    Flush();
    const bool ok = m_file != nullptr && std::fclose(m_file) == 0 && m_ok;
    m_file = nullptr;
    return ok;
  }

 private:
  void Flush() {
    if (m_file == nullptr) return;
    m_crc = tobrel::Crc32(m_crc, m_piece.data(), m_piece.size());
    m_ok = m_ok && std::fwrite(m_piece.data(), 1, m_piece.size(), m_file) == m_piece.size();
    m_piece.clear();
  }

  std::FILE* m_file;
  std::vector<std::uint8_t> m_piece;
  std::vector<std::uint8_t> m_number;
  std::uint32_t m_crc = 0;
  bool m_ok = true;
};

struct MadePatch {
  std::string rom;
  std::string patch;
  std::uint64_t sourceSize = 0;
  std::uint64_t targetSize = 0;
  std::uint64_t patchSize = 0;
};

// A ROM and a patch of about `patchMiB` MiB of one-byte actions for it.
bool MakePatch(std::size_t patchMiB, bool moves, MadePatch& made) {
  // Every number of the actions takes one byte: an action, or a move of 1 to 3.
  const std::uint64_t roundBytes = moves ? 7 : 5;
  const std::uint64_t roundResult = moves ? 4 : 3;
  const std::uint64_t rounds = (patchMiB * kMiB - 32) / roundBytes;
  made.targetSize = made.sourceSize = rounds * roundResult;
  const std::string tag = std::to_string(patchMiB) + (moves ? "-moves" : "");
  made.rom = Scratch("rom-" + tag + ".smc");
  made.patch = Scratch("patch-" + tag + ".bps");

  PieceWriter rom(made.rom);
  for (std::uint64_t at = 0; at < made.sourceSize; ++at) rom.Add(SourceByte(at));
  const std::uint32_t sourceCrc = rom.Crc();
  if (!rom.Close()) return false;

  PieceWriter patch(made.patch);
  for (char c : std::string("BPS1")) patch.Add(static_cast<std::uint8_t>(c));
  patch.AddNumber(made.sourceSize);
  patch.AddNumber(made.targetSize);
  patch.AddNumber(0);
  std::uint32_t targetCrc = 0;
  std::vector<std::uint8_t> result;  // a piece of the result, for its CRC32
  std::uint64_t written = 0;
  std::uint64_t sourceRelative = 0;
  std::uint64_t targetRelative = 0;
  std::uint8_t last = 0;
  auto made1 = [&](std::uint8_t byte) {
    last = byte;
    result.push_back(byte);
    ++written;
    if (result.size() == kMiB) {
      targetCrc = tobrel::Crc32(targetCrc, result.data(), result.size());
      result.clear();
    }
  };
  using tobrel::BpsAction;
  for (std::uint64_t round = 0; round < rounds; ++round) {
    patch.AddNumber(tobrel::BpsActionNumber(BpsAction::SourceRead, 1));
    made1(SourceByte(written));
    const auto own = static_cast<std::uint8_t>(round * 31);
    patch.AddNumber(tobrel::BpsActionNumber(BpsAction::TargetRead, 1));
    patch.Add(own);
    made1(own);
    if (moves) {
      // The source's byte at the same place, reached by a move.
      patch.AddNumber(tobrel::BpsActionNumber(BpsAction::SourceCopy, 1));
      patch.AddNumber(tobrel::BpsOffsetNumber(static_cast<std::int64_t>(written - sourceRelative)));
      sourceRelative = written + 1;
      made1(SourceByte(written));
    }
    // A repeat of the byte just made.
    const std::uint64_t from = written - 1;
    patch.AddNumber(tobrel::BpsActionNumber(BpsAction::TargetCopy, 1));
    patch.AddNumber(tobrel::BpsOffsetNumber(static_cast<std::int64_t>(from - targetRelative)));
    targetRelative = from + 1;
    made1(last);
  }
  targetCrc = tobrel::Crc32(targetCrc, result.data(), result.size());
  patch.AddCrc(sourceCrc);
  patch.AddCrc(targetCrc);
  patch.AddCrc(patch.Crc());
  if (!patch.Close()) return false;
  made.patchSize = std::filesystem::file_size(made.patch);
  return written == made.targetSize;
}

// Runs a program and waits for it: its exit status (-1 when it could not be started or
// did not end normally), wall time and peak memory in MiB.
struct ChildCost {
  int status = -1;
  double seconds = 0;
  double peakMiB = 0;
};

ChildCost RunChild(const std::vector<std::string>& args) {
  ChildCost cost;
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return cost;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return cost;
  cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cost.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024;  // KiB on Linux
  cost.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return cost;
}

void BM_ApplyBpsOutputMemory(benchmark::State& state) {
  const auto patchMiB = static_cast<std::size_t>(state.range(0));
  const bool moves = state.range(1) != 0;
  MadePatch made;
  if (!MakePatch(patchMiB, moves, made)) {
    state.SkipWithError("could not write the ROM and the patch");
    return;
  }
  const std::string output = Scratch("applied.smc");
  double peakMiB = 0;
  double seconds = 0;
  for (auto _ : state) {
    const ChildCost cost = RunChild({kCli, "apply-bps", made.rom, made.patch, "--output", output});
    if (cost.status != 0) {
      state.SkipWithError("apply-bps failed");
      return;
    }
    state.SetIterationTime(cost.seconds);
    peakMiB = std::max(peakMiB, cost.peakMiB);
    seconds += cost.seconds;
  }
  const double limitMiB =
      static_cast<double>(made.sourceSize + made.targetSize) / static_cast<double>(kMiB) +
      kAllowanceMiB;
  const double patchSizeMiB = static_cast<double>(made.patchSize) / static_cast<double>(kMiB);
  state.counters["patch_mib"] = patchSizeMiB;
  state.counters["peak_mib"] = peakMiB;
  state.counters["limit_mib"] = limitMiB;
  state.counters["within"] = peakMiB <= limitMiB ? 1 : 0;
  state.counters["ms_per_patch_mib"] =
      seconds * 1000 / static_cast<double>(state.iterations()) / patchSizeMiB;
  std::filesystem::remove(made.rom);
  std::filesystem::remove(made.patch);
  std::filesystem::remove(output);
}

BENCHMARK(BM_ApplyBpsOutputMemory)
    ->ArgNames({"patch_MiB", "moves"})
    ->ArgsProduct({{16, 64}, {0, 1}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunInScratchFolder(argc, argv, "bps-output-memory"); }
