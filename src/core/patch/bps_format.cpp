/*
 * Converts between integers and the variable-length numbers of a BPS patch. Both ReadBpsNumber
 * overloads hand their byte source to one decoder, so memory and PatchReader input follow the same
 * rules, and ReadBpsOffset builds on the reader version to move a copy position.
 */
#include "core/patch/bps_format.h"

#include <cstdio>
#include <limits>

#include "core/patch/patch_reader.h"

namespace tobrel {

void AppendBpsNumber(std::vector<std::uint8_t>& out, std::uint64_t value) {
  for (;;) {
    std::uint8_t low = value & 0x7F;
    value >>= 7;
    if (value == 0) {
      out.push_back(static_cast<std::uint8_t>(0x80 | low));
      return;
    }
    out.push_back(low);
    // The decoder adds this one back, so 128 is spelled 00 80: 128 >> 7 is 1, and less one it is
    // 0, which ends the number.
    --value;
  }
}

// Follows the same shift and decrement as AppendBpsNumber; the two must change together.
std::size_t BpsNumberSize(std::uint64_t value) {
  std::size_t size = 1;
  for (value >>= 7; value != 0; value >>= 7) {
    --value;
    ++size;
  }
  return size;
}

namespace {

// The one decoding of a number, from whatever gives its bytes: `next(byte)` is false
// when there are no more.
template <typename NextByte>
std::optional<std::uint64_t> DecodeBpsNumber(NextByte next) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint8_t byte = 0;
  if (!next(byte)) return std::nullopt;
  // Most numbers of a patch take one byte: short actions and small moves.
  if (byte & 0x80) return byte & 0x7F;
  std::uint64_t value = 0;
  std::uint64_t shift = 1;
  for (int count = 1;; ++count) {
    std::uint64_t part = byte & 0x7F;
    // The limits are tested by division and subtraction because the product or sum itself could
    // wrap. At the tenth byte shift is 2^63, so part may be at most 1.
    if (part != 0 && part > kMax / shift) return std::nullopt;
    if (part * shift > kMax - value) return std::nullopt;
    value += part * shift;
    if (byte & 0x80) return value;
    if (shift > kMax >> 7) return std::nullopt;
    shift <<= 7;
    if (shift > kMax - value) return std::nullopt;
    value += shift;
    if (count == 10 || !next(byte)) return std::nullopt;
  }
}

}  // namespace

std::optional<std::uint64_t> ReadBpsNumber(const std::uint8_t* data, std::size_t& at,
                                           std::size_t end) {
  return DecodeBpsNumber([&](std::uint8_t& byte) {
    if (at >= end) return false;
    byte = data[at++];
    return true;
  });
}

std::optional<std::uint64_t> ReadBpsNumber(PatchReader& patch, std::uint64_t end) {
  return DecodeBpsNumber(
      [&](std::uint8_t& byte) { return patch.Offset() < end && patch.Next(byte); });
}

std::uint64_t BpsActionNumber(BpsAction action, std::uint64_t length) {
  // A TargetRead of 5 bytes gives 4 << 2 | 1 = 17. The length must be at least 1, or the
  // subtraction wraps.
  return (length - 1) << 2 | static_cast<std::uint64_t>(action);
}

// A delta of -3 becomes 3 << 1 | 1 = 7, and +3 becomes 6.
std::uint64_t BpsOffsetNumber(std::int64_t delta) {
  std::uint64_t magnitude =
      delta < 0 ? 0 - static_cast<std::uint64_t>(delta) : static_cast<std::uint64_t>(delta);
  return magnitude << 1 | (delta < 0 ? 1 : 0);
}

bool ReadBpsOffset(PatchReader& patch, std::uint64_t end, std::uint64_t& relative,
                   std::uint64_t limit) {
  std::optional<std::uint64_t> number = ReadBpsNumber(patch, end);
  if (!number) return false;
  const std::uint64_t magnitude = *number >> 1;
  if (*number & 1) {
    if (magnitude > relative) return false;
    relative -= magnitude;
  } else {
    // The difference is unsigned, so relative must not exceed limit on entry. A refused offset
    // leaves relative unchanged.
    if (magnitude > limit - relative) return false;
    relative += magnitude;
  }
  return true;
}

}  // namespace tobrel
