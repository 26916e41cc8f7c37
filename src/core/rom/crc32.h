#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tobrel {

// CRC32 as zip and PNG use it (zlib's), continued from `crc` (0 to start). ROM images are
// named by it, backups are filed under it and BPS patches check their files with it.
std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size);
// The CRC32 of two pieces one after the other, from the CRC32 of each and the second's
// length (below 2 GiB).
std::uint32_t Crc32Combine(std::uint32_t first, std::uint32_t second, std::uint32_t secondSize);

// A CRC32 as ROM hackers write it: eight upper-case hexadecimal digits.
std::string Crc32Text(std::uint32_t crc);
// The same after a "$", as patch messages show it: "$1A2B3C4D".
std::string CrcText(std::uint32_t crc);

}  // namespace tobrel
