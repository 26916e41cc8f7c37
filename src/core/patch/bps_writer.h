#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/patch/patch_job.h"
#include "core/rom/rom_stream.h"

namespace tobrel {

// How much of each image the writer reads at a time: small enough that both
// pieces stay in the processor's cache between the read and the comparison.
inline constexpr std::size_t kBpsChunkSize = 1 << 17;

struct BpsWriteResult {
  bool written = false;
  std::string error;  // the message for the user when nothing was written
  std::uint64_t patchSize = 0;
};

// Writes a BPS patch that turns the un-edited image into the edited one; the two may
// differ in length. Runs that are equal become SourceRead, runs that differ TargetRead (a
// one-byte equal gap joins its neighbours), and a long repeat of one byte a TargetCopy of
// its first. Both images are streamed once; the progress total is set to the longer
// image's length and bytesDone rises to it. The patch appears only when complete; on any
// failure nothing is left at `patch` (an earlier file there is kept); it is written
// through the output guard.
BpsWriteResult BpsWriter(RomStream& edited, RomStream& unedited, const OutputTarget& patch, const OutputGuard& guard,
                         IpsProgress& progress, std::size_t chunkSize = kBpsChunkSize);

}  // namespace tobrel
