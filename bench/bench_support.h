#pragma once
// What the file benchmarks share: a scratch folder for their images, random images
// with scattered changes, and the streamed-read lower bound they are measured against.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace tobrel::bench {

inline constexpr std::size_t kMiB = 1024 * 1024;

// The folder this run's files go in; made by RunInScratchFolder and removed after.
const std::filesystem::path& ScratchFolder();

// The whole `main` of a benchmark program: runs every benchmark with a fresh scratch
// folder named after `name` under the temporary folder.
int RunInScratchFolder(int argc, char** argv, const std::string& name);

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// The same pseudo-random bytes on every run.
class RandomBytes {
 public:
  std::uint8_t Next() { return static_cast<std::uint8_t>(NextWord() >> 24); }
  // A place in [0, size).
  std::size_t Place(std::size_t size) {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(NextWord()) * size) >> 32);
  }
  std::vector<std::uint8_t> Image(std::size_t size);

 private:
  std::uint32_t NextWord() { return m_seed = m_seed * 1664525u + 1013904223u; }
  std::uint32_t m_seed = 2024;
};

// Changes `count` bytes of `bytes` at scattered places in [from, size), each to a
// value it did not hold, leaving alone the places `keep` says to keep.
template <typename Keep>
void ChangeScatteredBytes(std::vector<std::uint8_t>& bytes, std::size_t count, RandomBytes& random,
                          std::size_t from, Keep keep) {
  std::vector<bool> changed(bytes.size());
  for (std::size_t n = 0; n < count;) {
    std::size_t at = from + random.Place(bytes.size() - from);
    if (changed[at] || keep(at)) continue;
    changed[at] = true;
    bytes[at] ^= 0x5A;
    ++n;
  }
}

inline void ChangeScatteredBytes(std::vector<std::uint8_t>& bytes, std::size_t count,
                                 RandomBytes& random) {
  ChangeScatteredBytes(bytes, count, random, 0, [](std::size_t) { return false; });
}

// Runs a program as a whole process, its output thrown away, and waits for it: the
// exit status, or -1 when it could not be started or did not end normally.
int RunProcess(const std::vector<std::string>& args);

// What a whole process cost: the exit status (-1 as RunProcess), the wall time from
// before it was started to its end and its processor time (user and system); not its
// peak memory, which a started child inherits from its parent until it runs its program.
// `startedAt` is the steady clock's reading just before the start, in
// nanoseconds since that clock's epoch, for programs that report times of their own.
struct ProcessCost {
  int status = -1;
  double wallSeconds = 0;
  double cpuSeconds = 0;
  std::int64_t startedAt = 0;
};

struct ProcessOptions {
  // NAME=VALUE entries added to this program's environment (replacing a NAME it has).
  std::vector<std::string> environment;
  // Where the standard output goes; thrown away when empty.
  std::string output;
};

ProcessCost TimeProcess(const std::vector<std::string>& args, const ProcessOptions& options = {});

// The program a whole-process benchmark runs: `builtIn` (the one just built), or the
// one the environment variable `variable` names, to measure another build (an earlier
// one, for before and after) in the same run.
std::string ProgramPath(const char* variable, const char* builtIn);

// The small C program (bench_floor.c) that does only the file work a job can't avoid:
// the floor a whole tobrel-cli process is measured against.
const char* FloorProgram();

// Whole processes against their floor, both run in each iteration: the counters
// "floor_ms", "cpu_ms", "floor_cpu_ms", "ratio" (work over floor, wall time) and
// "cpu_ratio" (the same in processor time, which other work on a busy machine disturbs
// less).
class AgainstFloor {
 public:
  // False (with the benchmark stopped and told why) when the process failed.
  bool AddFloor(benchmark::State& state, const ProcessCost& floor);
  // Gives the work's wall time to SetIterationTime as well; false (the benchmark
  // stopped) when the process did not end with `expectedStatus`.
  bool AddWork(benchmark::State& state, const ProcessCost& work, int expectedStatus = 0);
  void SetCounters(benchmark::State& state) const;

 private:
  double m_floorSeconds = 0;
  double m_floorCpu = 0;
  double m_workSeconds = 0;
  double m_workCpu = 0;
};

// An edited image and its un-edited copy, written into the scratch folder.
struct ImagePair {
  std::string edited;
  std::string copy;
  std::vector<std::uint8_t> editedBytes;
  std::vector<std::uint8_t> copyBytes;
};

// The writers' cases: 0 = no difference, 1 = 1000 scattered bytes, 2 = one byte in a hundred.
std::size_t DifferingBytes(std::size_t size, int kind);

// `size` random bytes and a copy with DifferingBytes(size, kind) of them changed.
ImagePair WriteScatteredPair(std::size_t size, int kind);

// The least any comparison of two files must do: read both once in 1 MiB pieces and
// count the differing bytes.
std::size_t StreamBoth(const std::string& a, const std::string& b);

// Times the lower bound and the work in each iteration, wall and processor time, and
// gives the counters "lower_bound_ms", "ratio" (work over bound) and "cpu_ratio" (the
// same in processor time, which other work on a busy machine disturbs less); with a
// durable write timed too, "write_ms" and "ratio_with_write" (work over bound + write).
class AgainstLowerBound {
 public:
  // Runs and times StreamBoth(a, b).
  void TimeLowerBound(const std::string& a, const std::string& b);
  void StartWork();
  // Ends the work's timing and gives its wall time in seconds, for SetIterationTime.
  double EndWork();
  // Runs and times the writing of `size` bytes through the replacing-file routine
  // (synced and renamed), the least a writer of a file that size must add to the bound.
  void TimeDurableWrite(const std::string& path, std::size_t size);
  void SetCounters(benchmark::State& state) const;

 private:
  using Clock = std::chrono::steady_clock;
  double m_boundSeconds = 0;
  double m_workSeconds = 0;
  double m_writeSeconds = 0;
  std::clock_t m_boundCpu = 0;
  std::clock_t m_workCpu = 0;
  Clock::time_point m_workStart;
  std::clock_t m_workCpuStart = 0;
};

}  // namespace tobrel::bench
