/*
 * Takes the stream's write error and warns only if there is one.
 */
#include "app/feedback.h"

#include "rom/rom_stream.h"

namespace tobrel {

void ReportWriteFailure(RomStream& stream, Feedback& feedback) {
  std::string error = stream.TakeWriteError();
  if (!error.empty()) feedback.Warn(error, "Warning");
}

}  // namespace tobrel
