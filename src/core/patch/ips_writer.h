#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/files/output_file.h"
#include "core/rom/rom_stream.h"

namespace tobrel {

inline constexpr const char* kDifferentSizeText = "The two ROM are of different size";

// How much of each image the comparison reads at a time: small enough that both
// pieces stay in the processor's cache between the read and the comparison.
inline constexpr std::size_t kIpsChunkSize = 1 << 17;

struct IpsWriteResult {
  bool written = false;
  std::string error;  // the message for the user when nothing was written
  std::uint32_t differingBytes = 0;
};

// The message for an image that an IPS patch can't describe.
std::string TooLargeForIpsText(std::uint64_t size);

// The IPS patch, made in memory, that turns `unedited` into `edited` (two images of one
// size): every differing byte a record of its own, as IpsWriter writes them.
std::vector<std::uint8_t> IpsPatchOf(std::span<const std::uint8_t> edited, std::span<const std::uint8_t> unedited);

// Compares the edited image with its un-edited copy (of the same size) and writes every
// differing byte as a record of its own to the patch at `patch` (through the output
// guard), so that the patch turns the copy into the edited image. `bytesDone` rises from 0 to the image size as the
// comparison goes on. The patch appears only when it is complete; on any failure nothing
// is left at `patchPath` (an earlier file there is kept) and `error` says why. Both
// streams are left at their end.
IpsWriteResult IpsWriter(RomStream& edited, RomStream& unedited, const OutputTarget& patch, const OutputGuard& guard,
                         std::atomic<std::int32_t>& bytesDone, std::size_t chunkSize = kIpsChunkSize);

}  // namespace tobrel
