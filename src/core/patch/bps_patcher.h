#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tobrel {

// Files (the ROM, the patch, the result) larger than this are refused rather than read
// into memory.
inline constexpr std::size_t kBpsMaxFileSize = std::size_t{256} << 20;

enum class BpsApplyStatus {
  Applied,
  Malformed,    // the patch itself is broken or damaged
  WrongSource,  // made for another image
  WrongResult,  // the result's CRC32 isn't the one the patch promises
  TooLarge,
};

inline constexpr const char* kBpsHeaderKeptText =
    "Applied to the ROM without its 512-byte copier header; the header was kept.";

struct BpsApplyOutcome {
  BpsApplyStatus status = BpsApplyStatus::Malformed;
  // Malformed: what is wrong with the patch; otherwise the whole message for the user.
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
  std::size_t actionsAt = 0;   // where the actions start in the patch
  std::size_t actionsEnd = 0;  // and where they must end
};

// Reads and checks the patch's magic, its own CRC32, its sizes and metadata: Applied when
// sound, Malformed with the reason otherwise.
BpsApplyOutcome ReadBpsHeader(std::span<const std::uint8_t> patch, BpsHeader& header);

// Where the patch's source starts in an image of `imageSize` bytes by the lengths alone:
// 0, or 512 past a copier header; nothing when neither length fits. The source's CRC32
// must still be checked.
std::optional<std::size_t> BpsSourceStart(std::uint64_t imageSize, std::uint64_t sourceSize);

// The outcomes ApplyBpsPatch gives, for an applier that builds the result another way.
// A wrong source: when only the lengths differ (the checksums agree), the lengths are named.
BpsApplyOutcome WrongSourceOutcome(const BpsHeader& header, std::uint64_t imageSize, std::uint32_t imageCrc);
BpsApplyOutcome TooLargeOutcome(std::uint64_t resultSize);
BpsApplyOutcome WrongResultOutcome(std::uint32_t resultCrc, std::uint32_t expectedCrc);

// Checks the whole patch (magic, its own CRC32, the source's size and CRC32, every action
// inside its bounds, nothing after the last action, the result's CRC32) and builds the
// result into `target`. On any failure `target` is left empty.
//
// Most patches are made from the image without a copier header. When `source` has one
// and only the data after it matches, the patch is applied to that data and the same 512
// header bytes are put in front of the result; the result's CRC32 is checked without
// them. A patch made from a headered image stays refused on a headerless one: the
// header's bytes are unknown.
BpsApplyOutcome ApplyBpsPatch(const std::vector<std::uint8_t>& patch,
                              const std::vector<std::uint8_t>& source,
                              std::vector<std::uint8_t>& target);

}  // namespace tobrel
