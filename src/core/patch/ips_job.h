#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "core/rom/feedback.h"
#include "core/rom/rom_stream.h"

namespace tobrel {

inline constexpr const char* kSourceUnreadableText = "Error Opening ROM for Reading";
inline constexpr const char* kNotCompatibleText = "The two ROM are not compatible.";
inline constexpr const char* kPatchIsRomText = "The patch file can't be one of the two ROMs.";
inline constexpr const char* kHeaderMismatchText =
    "One of the two ROMs has a 512-byte copier header and the other has none. Remove or add "
    "the header first so both are alike.";
// kDifferentSizeText is in patch/ips_writer.h.

// What the worker and the progress window share; nothing else crosses the threads.
struct IpsProgress {
  std::atomic<std::int32_t> bytesDone{0};
  std::atomic<std::int32_t> total{3000000};
  std::atomic<bool> finished{false};
};

// bytesDone × 100 / total, truncated; 0 when total is 0, never outside 0..100.
int ProgressPercent(std::int32_t bytesDone, std::int32_t total);

enum class IpsJobResult {
  Written,
  SourceUnreadable,
  NotCompatible,
  DifferentSize,
  HeaderMismatch,  // the same image, once with a copier header and once without
  TooLarge,
  PatchIsRom,  // the patch path names the edited ROM or the un-edited copy
  Failed,  // reading an image or writing the patch failed
};

// The whole job: refuse a patch path that names either image, open the un-edited copy,
// the kind check then the size check with their messages (a size that differs by a
// copier header says so), the writer, the success sound; sets finished last. Messages and the
// sound go through `feedback` (called on the worker thread).
IpsJobResult RunIpsJob(RomStream& edited, const std::string& sourcePath,
                       const std::string& patchPath, IpsProgress& progress, Feedback& feedback);

}  // namespace tobrel
