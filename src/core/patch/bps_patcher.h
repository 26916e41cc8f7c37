#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tobrel {

// Files (the ROM, the patch, the result) larger than this are refused rather than read
// into memory.
inline constexpr std::size_t kBpsMaxFileSize = std::size_t{256} << 20;

enum class BpsApplyStatus {
  Applied,
  Malformed,       // the patch itself is broken or damaged
  WrongSource,     // made for another image
  HeaderedSource,  // made for this image without its 512-byte copier header
  WrongResult,     // the result's CRC32 isn't the one the patch promises
  TooLarge,
};

struct BpsApplyOutcome {
  BpsApplyStatus status = BpsApplyStatus::Malformed;
  // Malformed: what is wrong with the patch; otherwise the whole message for the user.
  std::string reason;
};

// Checks the whole patch (magic, its own CRC32, the source's size and CRC32, every action
// inside its bounds, nothing after the last action, the result's CRC32) and builds the
// result into `target`. On any failure `target` is left empty.
BpsApplyOutcome ApplyBpsPatch(const std::vector<std::uint8_t>& patch,
                              const std::vector<std::uint8_t>& source,
                              std::vector<std::uint8_t>& target);

}  // namespace tobrel
