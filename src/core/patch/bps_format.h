#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/rom/crc32.h"

namespace tobrel {

class PatchReader;

// The BPS patch format: "BPS1", the source, target and metadata sizes as numbers (below),
// the metadata, the actions, then the CRC32 of the source, of the target and of every
// patch byte before that last checksum, each 32-bit little-endian.
inline constexpr char kBpsMagic[] = "BPS1";
inline constexpr std::size_t kBpsMagicSize = 4;
inline constexpr std::size_t kBpsFooterSize = 12;

// An action is one number: the low two bits say which, the rest is its length − 1. The
// two copies are followed by a signed offset relative to where the last copy of their
// kind ended, its sign in the low bit.
enum class BpsAction : std::uint8_t {
  SourceRead = 0,
  TargetRead = 1,
  SourceCopy = 2,
  TargetCopy = 3
};

// Numbers take 7 bits a byte, lowest first, the high bit set on the last byte; every byte
// but the last also adds one to what follows, so each value has exactly one spelling.
void AppendBpsNumber(std::vector<std::uint8_t>& out, std::uint64_t value);
std::size_t BpsNumberSize(std::uint64_t value);
// Reads a number at `at` that must end before `end`; advances `at`. Nothing when it runs
// past `end` or doesn't fit 64 bits.
std::optional<std::uint64_t> ReadBpsNumber(const std::uint8_t* data, std::size_t& at,
                                           std::size_t end);
// The same from a patch read front to back, ending before the patch's byte `end`.
std::optional<std::uint64_t> ReadBpsNumber(PatchReader& patch, std::uint64_t end);

// Reads a relative offset (a number whose lowest bit is its sign) and moves `relative`
// by it. False when the number is cut short or would take `relative` below 0 or above
// `limit`.
bool ReadBpsOffset(PatchReader& patch, std::uint64_t end, std::uint64_t& relative,
                   std::uint64_t limit);

std::uint64_t BpsActionNumber(BpsAction action, std::uint64_t length);
std::uint64_t BpsOffsetNumber(std::int64_t delta);


}  // namespace tobrel
