#pragma once

#include <string>

#include "core/patch/ips_job.h"
#include "core/rom/feedback.h"
#include "core/rom/rom_stream.h"

namespace tobrel {


enum class BpsJobResult { Written, SourceUnreadable, PatchIsRom, NotCompatible, Failed };

// Make BPS: opens the un-edited copy, refuses a patch path naming either image, checks
// that the two are of one kind (any lengths will do), runs the writer and plays the
// patch sound; sets finished last. Messages go through `feedback` (on the worker thread).
BpsJobResult RunBpsJob(RomStream& edited, const std::string& sourcePath,
                       const std::string& patchPath, IpsProgress& progress, Feedback& feedback);

}  // namespace tobrel
