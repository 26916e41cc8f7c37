/*
 * Makes random names and keeps a fixed table of paths that a signal handler can walk without a
 * lock. A slot goes from free through filling to noted, and back to free when its path is
 * forgotten. The path is copied before the slot is marked noted, so the walk skips one still being
 * filled.
 */
#include "core/files/temporary_files.h"

#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace tobrel {
namespace {

constexpr std::size_t kLongestNotedPath = 4096;

enum SlotState : int { kFree, kFilling, kNoted };

struct NotedFile {
  std::atomic<int> state{kFree};
  char path[kLongestNotedPath] = {};
};

// The one table of the process, set up before main: a signal handler can reach
// nothing else.
constinit std::array<NotedFile, kNotedTemporaryFiles> notedFiles{};

std::array<NotedFile, kNotedTemporaryFiles>& Table() { return notedFiles; }

std::string Absolute(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.string();
}

}  // namespace

std::string TemporaryName(const std::string& stem, const std::string& suffix) {
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string name = stem;
  // sizeof counts the closing zero too; less one, 36 characters remain to pick from.
  for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name + suffix;
}

void NoteTemporaryFile(const std::string& path) {
  const std::string absolute = Absolute(path);
  // A path of exactly this length would leave no room for its closing zero.
  if (absolute.size() >= kLongestNotedPath) return;
  for (NotedFile& slot : Table()) {
    int expected = kFree;
    // Claims the slot atomically, so two threads can't fill the same one.
    if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(slot.path, absolute.c_str(), absolute.size() + 1);
    slot.state.store(kNoted);
    return;
  }
}

void ForgetTemporaryFile(const std::string& path) {
  // Made absolute as when noted, since the texts must match.
  const std::string absolute = Absolute(path);
  for (NotedFile& slot : Table()) {
    if (slot.state.load() == kNoted && absolute == slot.path) {
      int expected = kNoted;
      slot.state.compare_exchange_strong(expected, kFree);
      return;
    }
  }
}

void ForEachNotedTemporaryFile(void (*remove)(const char* path)) {
  for (NotedFile& slot : Table()) {
    if (slot.state.load() == kNoted) remove(slot.path);
  }
}

}  // namespace tobrel
