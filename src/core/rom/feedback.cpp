/*
 * Passes a ROM stream's pending write error, if any, to the user as a warning.
 */
#include "core/rom/feedback.h"

#include "core/rom/rom_stream.h"

namespace tobrel {

void ReportWriteFailure(RomStream& stream, Feedback& feedback) {
  std::string error = stream.TakeWriteError();
  if (!error.empty()) feedback.Warn(error, "Warning");
}

}  // namespace tobrel
