#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tobrel {

// Files larger than this are refused rather than read into memory.
inline constexpr std::size_t kIpsMaxFileSize = std::size_t{64} << 20;

// Applies an IPS patch (plain and run-length records, and the truncation length that may
// follow "EOF") to `image`. Records past the end lengthen the image with 0 bytes. A
// malformed patch is refused as a whole: false with `reason`, and `image` unchanged.
bool ApplyIpsPatch(const std::vector<std::uint8_t>& patch, std::vector<std::uint8_t>& image,
                   std::string& reason);


}  // namespace tobrel
