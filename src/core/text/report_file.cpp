/*
 * Writes a whole text to a file in binary mode, so line ends stay as given, and reports a failure
 * as a warning.
 */
#include "core/text/report_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tobrel {
namespace {

// A failed call may leave errno at 0; EIO then stands in.
std::string SystemReason(int error) { return std::strerror(error != 0 ? error : EIO); }

}  // namespace

bool WriteReportFile(const std::string& path, std::string_view text, Feedback& feedback) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    feedback.Warn("Could not create \"" + path + "\": " + SystemReason(errno), "Warning");
    return false;
  }
  errno = 0;
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  int error = errno;
  // Closing flushes buffered bytes, so it can fail after a good fwrite; an earlier error keeps its
  // own reason.
  if (std::fclose(file) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) {
    feedback.Warn("Could not write to \"" + path + "\": " + SystemReason(error), "Warning");
    return false;
  }
  return true;
}

}  // namespace tobrel
