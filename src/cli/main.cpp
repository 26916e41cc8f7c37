/*
 * Hands the arguments, without the program name, and the standard streams to RunCli.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/files/platform.h"

// The exit status is whatever RunCli returns.
int main(int argc, char** argv) {
  tobrel::platform::RemoveTemporaryFilesWhenEnded();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return tobrel::cli::RunCli(args, std::cin, std::cout, std::cerr);
}
