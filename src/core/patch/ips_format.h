#pragma once

#include <cstdint>

namespace tobrel {

// The IPS patch format: "PATCH", records of a 3-byte offset and a 2-byte length (a length
// of 0 starts a run-length record), "EOF". All numbers are big-endian.
inline constexpr char kIpsHeader[] = "PATCH";
inline constexpr char kIpsFooter[] = "EOF";
inline constexpr std::uint32_t kIpsHeaderSize = 5;
inline constexpr std::uint32_t kIpsFooterSize = 3;
// A record at this offset would read as the footer, so it must never be written.
inline constexpr std::uint32_t kIpsEofOffset = 0x454F46;
// Offsets have 24 bits: the last byte a patch can describe is at 0xFFFFFF, so the
// largest image is 16 MiB.
inline constexpr std::uint64_t kIpsLargestImageSize = std::uint64_t{1} << 24;

inline constexpr bool IpsCanDescribe(std::uint64_t imageSize) {
  return imageSize <= kIpsLargestImageSize;
}

}  // namespace tobrel
