#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/rom/rom_image.h"

namespace tobrel {

// Where the SNES header keeps the checksum's complement and then the checksum, 16 bits
// each, little-endian: in the cartridge data, and as offsets of a headered image like
// every table's.
inline constexpr std::uint32_t kChecksumFieldsInCartridge = 0xFFDC;
inline constexpr std::uint32_t kChecksumComplementOffset = kCopierHeaderSize + kChecksumFieldsInCartridge;
inline constexpr std::uint32_t kChecksumOffset = kChecksumComplementOffset + 2;
// The same within a SNES header.
inline constexpr std::uint32_t kChecksumFieldsInHeader = kChecksumFieldsInCartridge - 0xFFC0;

// The cartridge offset of the complement (the checksum follows it) in the header the
// console reads: 0xFFDC, or 0x40FFDC in an ExHiROM image.
inline std::uint32_t ChecksumFieldsAt(const RomImage& rom) { return rom.headerAt + kChecksumFieldsInHeader; }

// The cartridge checksum of `cartridge` (the data without a copier header), as the
// hardware sees it: a length that is a power of two is summed once; any other length
// L = P + R (P the largest power of two below L) counts its last R bytes P / R times,
// mirrored up to P. Nothing for a length where R does not divide P, or for data too
// short to hold the SNES header. The four bytes of complement and checksum at
// `fieldsAt` count as FF FF 00 00, so the sum does not depend on what they hold.
std::optional<std::uint16_t> CartridgeChecksum(std::span<const std::uint8_t> cartridge,
                                               std::uint64_t fieldsAt = kChecksumFieldsInCartridge);

struct ChecksumState {
  std::uint16_t computed = 0;
  std::uint16_t stored = 0;
  std::uint16_t complement = 0;

  bool Valid() const { return stored == computed && complement == (computed ^ 0xFFFF); }
};

// The computed and the stored checksum of the image, read from its stream; nothing
// when no checksum can be computed for it (see CartridgeChecksum) or it is not open.
std::optional<ChecksumState> CheckChecksum(RomImage& rom);

// Writes the computed checksum and its complement (checksum XOR FFFF) when the stored
// ones differ, and gives the state afterwards; nothing, and nothing written, when no
// checksum can be computed. A failed write stays on the stream for the caller to
// report, and the state then says what the file holds.
std::optional<ChecksumState> FixChecksum(RomImage& rom);

}  // namespace tobrel
