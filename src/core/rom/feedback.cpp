#include "core/rom/feedback.h"

#include "core/rom/rom_stream.h"

namespace tobrel {

void ReportWriteFailure(RomStream& stream, Feedback& feedback) {
  const bool changedOnDisk = stream.WriteErrorIsChangeOnDisk();
  std::string error = stream.TakeWriteError();
  if (error.empty()) return;
  if (changedOnDisk) {
    feedback.RomChangedOnDisk(error, stream.Path());
  } else {
    feedback.Warn(error, "Warning");
  }
}

}  // namespace tobrel
