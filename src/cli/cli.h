#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tobrel::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs one tobrel-cli command line (without the program name): results go to `out`,
// messages to `err` as "tobrel-cli: MESSAGE". Returns 0 on success, 1 when the job
// failed and 2 for a usage error.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
// The same with nothing on standard input.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tobrel::cli
