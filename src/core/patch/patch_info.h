#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/patch/ebp_format.h"
#include "core/patch/patch_in_memory.h"

namespace tobrel {

// What a patch file is, told without a ROM: `tobrel-cli patch-info`.
struct PatchInfo {
  PatchKind kind = PatchKind::Unknown;
  std::uint64_t size = 0;
  // IPS and EBP: the records, the bytes they write, and one past the highest offset
  // written.
  std::uint64_t records = 0;
  std::uint64_t bytesWritten = 0;
  std::uint64_t end = 0;
  EbpMetadata metadata;  // EBP
  // BPS
  std::uint64_t sourceSize = 0;
  std::uint32_t sourceCrc = 0;
  std::uint64_t targetSize = 0;
  std::uint32_t targetCrc = 0;
  std::string bpsMetadata;
};

enum class PatchInfoStatus { Described, NotAPatch, Damaged, Unreadable };

// Reads the patch at `path` whole and checks it as its applier would. `error` is the
// message for the user when it is not Described.
PatchInfoStatus DescribePatchFile(const std::string& path, PatchInfo& info, std::string& error);

// One line of `patch-info`: its key, its text, and whether JSON gives it as a number.
struct PatchInfoLine {
  std::string key;
  std::string text;  // escaped as names are
  std::string raw;   // as the patch holds it, for JSON
  bool number = false;
  std::uint64_t value = 0;
};
std::vector<PatchInfoLine> PatchInfoLines(const PatchInfo& info);

}  // namespace tobrel
