#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tobrel {

class PatchReader;

// Files (the ROM, the patch, the result) larger than this are refused rather than read
// into memory.
inline constexpr std::size_t kBpsMaxFileSize = std::size_t{256} << 20;

enum class BpsApplyStatus {
  Applied,
  Malformed,    // the patch itself is broken or damaged
  WrongSource,  // made for another image
  WrongResult,  // the result's CRC32 isn't the one the patch promises
  TooLarge,
  Unreadable,  // the patch's file could not be read as it was
};

inline constexpr const char* kBpsHeaderKeptText =
    "Applied to the ROM without its 512-byte copier header; the header was kept.";

struct BpsApplyOutcome {
  BpsApplyStatus status = BpsApplyStatus::Malformed;
  // Malformed: what is wrong with the patch; Unreadable: why its file could not be read;
  // otherwise the whole message for the user.
  std::string reason;
  // Applied to the source without its copier header, which leads the result unchanged.
  bool headerKept = false;
};

// What a BPS patch's start and end say, once its magic, its own CRC32 and its header are
// found sound.
struct BpsHeader {
  std::uint64_t sourceSize = 0;
  std::uint64_t targetSize = 0;
  std::uint32_t sourceCrc = 0;
  std::uint32_t targetCrc = 0;
  std::uint64_t metadataAt = 0;  // where the metadata starts in the patch
  std::uint64_t actionsAt = 0;   // where the actions start
  std::uint64_t actionsEnd = 0;  // and where they must end
};

// The whole of a patch checked, before anything is made from it.
struct BpsCheck {
  // Applied when its magic, its own CRC32 and its header are sound; else Malformed with
  // the reason, or Unreadable.
  BpsApplyOutcome outcome;
  BpsHeader header;
  // The first action outside the sizes the header gives, or a result of another length;
  // empty when every action is sound.
  std::string actionFault;
};

// Reads the whole patch from its start and checks it without an image: its magic, its
// own CRC32, its sizes and metadata, and every action.
BpsCheck CheckBpsPatch(PatchReader& patch);

// CheckBpsPatch's verdict on the patch's start and end alone, for a patch held whole.
BpsApplyOutcome ReadBpsHeader(std::span<const std::uint8_t> patch, BpsHeader& header);

// Checks the whole patch with CheckBpsPatch and against `source` (its size and CRC32),
// then builds the result into `target` and checks its CRC32. On any failure `target` is
// left empty. Malformed, WrongSource, TooLarge, Malformed actions, WrongResult is the
// order in which faults are told.
//
// Most patches are made from the image without a copier header. When `source` has one
// and only the data after it matches, the patch is applied to that data and the same 512
// header bytes are put in front of the result; the result's CRC32 is checked without
// them. A patch made from a headered image stays refused on a headerless one: the
// header's bytes are unknown.
BpsApplyOutcome ApplyBpsPatch(PatchReader& patch, const std::vector<std::uint8_t>& source,
                              std::vector<std::uint8_t>& target);
// The same for a patch held whole.
BpsApplyOutcome ApplyBpsPatch(const std::vector<std::uint8_t>& patch,
                              const std::vector<std::uint8_t>& source,
                              std::vector<std::uint8_t>& target);

}  // namespace tobrel
