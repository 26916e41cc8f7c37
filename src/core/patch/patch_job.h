#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "core/base/feedback.h"
#include "core/files/output_file.h"
#include "core/patch/patch_in_memory.h"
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

enum class PatchJobResult {
  Written,
  SourceUnreadable,
  NotCompatible,
  DifferentSize,   // IPS only
  HeaderMismatch,  // IPS only: the same image, once with a copier header and once without
  TooLarge,        // IPS only
  PatchIsRom,      // the patch path names the edited ROM or the un-edited copy
  Failed,          // the patch can't be written there, or reading an image or writing failed
};
using IpsJobResult = PatchJobResult;
using BpsJobResult = PatchJobResult;

// Make IPS and Make BPS Patch, in one frame: the patch target checked by the output guard
// (one of the two images: "The patch file can't be one of the two ROMs."), the un-edited
// copy opened, the kind check, then the kind's own checks (IPS: the size, a copier header
// on one image only, the 16 MiB limit) and its writer, and the success sound. `finished`
// is set last however the job ends; messages and the sound go through `feedback`
// (called on the worker thread); an exception (out of memory) becomes a message.
PatchJobResult RunPatchJob(PatchKind kind, RomStream& edited, const std::string& sourcePath,
                           const OutputTarget& patch, IpsProgress& progress, Feedback& feedback);

// The checks RunPatchJob makes before it writes anything, the user told of the first
// that fails as the job would tell: Written when the job may run. A window checks
// first, so that no progress window comes up behind a refusal.
PatchJobResult CheckPatchJob(PatchKind kind, RomStream& edited, const std::string& sourcePath,
                             const OutputTarget& patch, Feedback& feedback);

// An IPS patch of two equal images holds no record: its header and its end mark.
inline constexpr std::uint64_t kEmptyIpsPatchSize = 8;
inline constexpr const char* kSameImagesText =
    "The two images are the same; the patch changes nothing.";

inline IpsJobResult RunIpsJob(RomStream& edited, const std::string& sourcePath, const OutputTarget& patch,
                              IpsProgress& progress, Feedback& feedback) {
  return RunPatchJob(PatchKind::Ips, edited, sourcePath, patch, progress, feedback);
}
inline BpsJobResult RunBpsJob(RomStream& edited, const std::string& sourcePath, const OutputTarget& patch,
                              IpsProgress& progress, Feedback& feedback) {
  return RunPatchJob(PatchKind::Bps, edited, sourcePath, patch, progress, feedback);
}

}  // namespace tobrel
