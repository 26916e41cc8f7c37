#pragma once

#include <cstdint>

#include "core/rom/rom_stream.h"

namespace tobrel {

// Reads a little-endian number of `width` bytes (1 to 4) at the stream's position.
std::uint32_t ReadLittleEndian(RomStream& stream, int width);

// Reads a little-endian number of `width` bytes (1, 2 or 4) at `offset`.
std::uint32_t ReadField(RomStream& stream, std::uint32_t offset, int width);

// The write-through rule of every table: seek to `offset`, flush, write the low
// `width` bytes of `value` least significant first, flush. Returns the value the
// file holds there afterwards: `value` cut to the width, or, when the write failed,
// what reading the field back gives, so the in-memory record never claims more than
// the file holds.
std::uint32_t WriteField(RomStream& stream, std::uint32_t offset, std::uint32_t value, int width);

}  // namespace tobrel
