/*
 * Backs the benchmark programs with scratch files, process timing and the counters that compare
 * work with a floor. RunInScratchFolder has to run first: it sets the folder that ScratchFolder
 * hands out and redirects the environment that TimeProcess later passes to its children. Work is
 * then measured in one of two ways, as a child process whose cost goes to AgainstFloor, or inside
 * this process between StartWork and EndWork of AgainstLowerBound. Both classes add up seconds
 * over the iterations and turn the sums into counters once, in SetCounters.
 */
#include "bench_support.h"

#include <cstdio>
#include <fstream>
#include <memory>

#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/files/replacing_file.h"

namespace tobrel::bench {
namespace {

// Holds the one path behind ScratchFolder; it stays empty until RunInScratchFolder assigns it.
std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// A failed open gives an empty File, for which unique_ptr never calls fclose.
File OpenToRead(const std::string& path) {
  return File(std::fopen(path.c_str(), "rb"), &std::fclose);
}

}  // namespace

const std::filesystem::path& ScratchFolder() { return Folder(); }

int RunInScratchFolder(int argc, char** argv, const std::string& name) {
  // The steady clock's count keeps the folders of successive runs apart.
  Folder() = std::filesystem::temp_directory_path() /
             ("tobrel-" + name + "-bench-" +
              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(Folder());
  // Settings, recent lists and backups of the programs run go into the scratch folder,
  // never the user's.
  for (const char* variable :
       {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
    const std::filesystem::path folder = Folder() / "home" / variable;
    std::filesystem::create_directories(folder);
    // Mode 0700, which the XDG base directory rules demand of XDG_RUNTIME_DIR.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    setenv(variable, folder.c_str(), 1);
  }
  ::benchmark::Initialize(&argc, argv);
  if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  // With an error code, a failed clean-up neither throws nor changes the exit status.
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
  return 0;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

int RunProcess(const std::vector<std::string>& args) { return TimeProcess(args).status; }

ProcessCost TimeProcess(const std::vector<std::string>& args, const ProcessOptions& options) {
  ProcessCost cost;
  // Without a program to run, the default status of -1 tells the caller so.
  if (args.empty()) return cost;
  std::vector<char*> argv;
  // The pointers borrow from `args`, which outlives the spawn; posix_spawn's signature wants char*
  // but leaves the strings alone.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // This program's environment, with the options' entries in place of the same names.
  std::vector<char*> envp;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    const std::size_t nameLength =
        equals != nullptr ? static_cast<std::size_t>(equals - *entry) : 0;
    bool replaced = false;
    for (const std::string& added : options.environment) {
      // For the entry "HOME=/a", nameLength is 4: "HOME=/b" has '=' at index 4 and the same first
      // four characters, so it replaces the entry, while "HOMEPAGE=x" has 'P' there and does not.
      replaced = replaced || (added.size() > nameLength && added[nameLength] == '=' &&
                              added.compare(0, nameLength, *entry, nameLength) == 0);
    }
    if (!replaced) envp.push_back(*entry);
  }
  for (const std::string& added : options.environment)
    envp.push_back(const_cast<char*>(added.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const char* output = options.output.empty() ? "/dev/null" : options.output.c_str();
  posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // Read before the spawn, so the wall time includes creating the process and loading its program.
  const auto start = std::chrono::steady_clock::now();
  cost.startedAt =
      std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
  // posix_spawn does not search PATH, so args[0] must be a path; it returns an error number, not
  // -1.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return cost;
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this child, where getrusage would give the sum over all children
  // waited for so far.
  const bool waited = wait4(pid, &status, 0, &usage) == pid;
  cost.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6;
  };
  cost.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  // A child ended by a signal keeps status -1, though its times are filled in.
  if (waited && WIFEXITED(status)) cost.status = WEXITSTATUS(status);
  return cost;
}

std::string ProgramPath(const char* variable, const char* builtIn) {
  const char* given = std::getenv(variable);
  // A variable set to nothing counts as unset.
  return given != nullptr && *given != '\0' ? given : builtIn;
}

const char* FloorProgram() { return TOBREL_BENCH_FLOOR; }

bool AgainstFloor::AddFloor(benchmark::State& state, const ProcessCost& floor) {
  if (floor.status != 0) {
    state.SkipWithError("the floor program failed");
    return false;
  }
  m_floorSeconds += floor.wallSeconds;
  m_floorCpu += floor.cpuSeconds;
  return true;
}

bool AgainstFloor::AddWork(benchmark::State& state, const ProcessCost& work, int expectedStatus) {
  if (work.status != expectedStatus) {
    state.SkipWithError(("the process ended with status " + std::to_string(work.status)).c_str());
    return false;
  }
  state.SetIterationTime(work.wallSeconds);
  m_workSeconds += work.wallSeconds;
  m_workCpu += work.cpuSeconds;
  return true;
}

void AgainstFloor::SetCounters(benchmark::State& state) const {
  using ::benchmark::Counter;
  // kAvgIterations divides the sum by the iterations: 0.02 s over 10 iterations shows as 2 ms. The
  // ratios divide sum by sum, so they need no such flag.
  state.counters["floor_ms"] = Counter(m_floorSeconds * 1000, Counter::kAvgIterations);
  state.counters["cpu_ms"] = Counter(m_workCpu * 1000, Counter::kAvgIterations);
  state.counters["floor_cpu_ms"] = Counter(m_floorCpu * 1000, Counter::kAvgIterations);
  state.counters["ratio"] = m_floorSeconds > 0 ? m_workSeconds / m_floorSeconds : 0;
  state.counters["cpu_ratio"] = m_floorCpu > 0 ? m_workCpu / m_floorCpu : 0;
}

std::vector<std::uint8_t> RandomBytes::Image(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (auto& byte : bytes) byte = Next();
  return bytes;
}

std::size_t DifferingBytes(std::size_t size, int kind) {
  // For 3 MiB, kind 2 gives 3145728 / 100 = 31457. Kind 1 needs an image of at least 1000 bytes,
  // as ChangeScatteredBytes goes on until it has changed that many different places.
  return kind == 0 ? 0 : kind == 1 ? 1000 : size / 100;
}

ImagePair WriteScatteredPair(std::size_t size, int kind) {
  // A fresh generator on each call makes the pair depend on size and kind alone.
  RandomBytes random;
  ImagePair pair;
  pair.copyBytes = random.Image(size);
  pair.editedBytes = pair.copyBytes;
  ChangeScatteredBytes(pair.editedBytes, DifferingBytes(size, kind), random);
  std::string stem = std::to_string(size) + "-" + std::to_string(kind);
  pair.edited = (ScratchFolder() / (stem + "-edited.smc")).string();
  pair.copy = (ScratchFolder() / (stem + "-copy.smc")).string();
  WriteBytes(pair.edited, pair.editedBytes);
  WriteBytes(pair.copy, pair.copyBytes);
  return pair;
}

std::size_t StreamBoth(const std::string& a, const std::string& b) {
  // Kept between calls, so a thread pays for allocating the buffers only on its first call.
  static thread_local std::vector<std::uint8_t> pieceA(kMiB);
  static thread_local std::vector<std::uint8_t> pieceB(kMiB);
  File fileA = OpenToRead(a);
  File fileB = OpenToRead(b);
  // An unopened file gives 0, the same as two equal files.
  if (!fileA || !fileB) return 0;
  std::size_t differing = 0;
  for (;;) {
    std::size_t gotA = std::fread(pieceA.data(), 1, kMiB, fileA.get());
    std::size_t gotB = std::fread(pieceB.data(), 1, kMiB, fileB.get());
    std::size_t got = gotA < gotB ? gotA : gotB;
    for (std::size_t i = 0; i < got; ++i) differing += pieceA[i] != pieceB[i];
    // A short piece means the shorter file has ended; bytes beyond its length are not counted.
    // Files of exactly 3 MiB take a fourth round that reads nothing.
    if (got < kMiB) break;
  }
  return differing;
}

void AgainstLowerBound::TimeLowerBound(const std::string& a, const std::string& b) {
  // std::clock counts this process's processor time, so work done in a child would not show in it.
  std::clock_t cpuStart = std::clock();
  auto start = Clock::now();
  ::benchmark::DoNotOptimize(StreamBoth(a, b));
  m_boundSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  m_boundCpu += std::clock() - cpuStart;
}

void AgainstLowerBound::StartWork() {
  m_workCpuStart = std::clock();
  m_workStart = Clock::now();
}

double AgainstLowerBound::EndWork() {
  double seconds = std::chrono::duration<double>(Clock::now() - m_workStart).count();
  m_workCpu += std::clock() - m_workCpuStart;
  m_workSeconds += seconds;
  return seconds;
}

void AgainstLowerBound::TimeDurableWrite(const std::string& path, std::size_t size) {
  static thread_local std::vector<std::uint8_t> zeros;
  // Filled before the clock starts, so that only the file work is timed.
  zeros.assign(size, 0);
  auto start = Clock::now();
  ReplacingFile file;
  if (file.Open(path)) {
    file.Write(zeros.data(), zeros.size());
    file.Commit();
  }
  m_writeSeconds += std::chrono::duration<double>(Clock::now() - start).count();
}

void AgainstLowerBound::SetCounters(benchmark::State& state) const {
  state.counters["lower_bound_ms"] =
      ::benchmark::Counter(m_boundSeconds * 1000, ::benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = m_boundSeconds > 0 ? m_workSeconds / m_boundSeconds : 0;
  state.counters["cpu_ratio"] =
      m_boundCpu > 0 ? static_cast<double>(m_workCpu) / static_cast<double>(m_boundCpu) : 0;
  // Present only when TimeDurableWrite ran. With 30 ms of work, a 10 ms bound and a 5 ms write,
  // "ratio" is 3 and "ratio_with_write" is 2.
  if (m_writeSeconds > 0) {
    state.counters["write_ms"] =
        ::benchmark::Counter(m_writeSeconds * 1000, ::benchmark::Counter::kAvgIterations);
    state.counters["ratio_with_write"] = m_workSeconds / (m_boundSeconds + m_writeSeconds);
  }
}

}  // namespace tobrel::bench
