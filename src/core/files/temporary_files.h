#pragma once

#include <string>

namespace tobrel {

// The temporary files this program is writing (each ReplacingFile's), so that when it is
// ended by a signal (SIGTERM, SIGINT, SIGHUP; on Windows a console close or Ctrl+C)
// none stays behind. A handler of such a signal may neither lock nor allocate, so the
// names are kept in a fixed table of the process, the one piece of state a signal
// forces on it: at most kNotedTemporaryFiles at a time (more are simply not removed).
inline constexpr int kNotedTemporaryFiles = 64;

// A new name for a temporary file or folder: `stem` (its folder and the start of its
// name), six random letters and digits, then `suffix`. Whoever makes it makes it new,
// never replacing what is there, and asks again when the name is taken. Every temporary
// name of the program comes from here.
std::string TemporaryName(const std::string& stem, const std::string& suffix = {});

void NoteTemporaryFile(const std::string& path);
void ForgetTemporaryFile(const std::string& path);
// For a signal handler: calls `remove` with each noted path (absolute). Takes no lock
// and allocates nothing.
void ForEachNotedTemporaryFile(void (*remove)(const char* path));

}  // namespace tobrel
