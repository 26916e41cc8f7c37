#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/rom/rom_stream.h"

namespace tobrel {

// Writes a fixed-width game text field by the write-through rule: the characters of
// `text` (cut to `width`), then 0 characters up to `width`. Returns the `width`
// characters the file then holds, for the record to keep: a character that encodes
// to the byte 0 comes back as 0, and after a failed write the field is read back.
std::string WriteGameTextField(RomStream& stream, std::uint32_t offset, std::string_view text,
                               int width);

}  // namespace tobrel
