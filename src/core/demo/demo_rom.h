#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/files/output_file.h"
#include <vector>

namespace tobrel {

// A 3 MiB image with its 512-byte copier header.
inline constexpr std::size_t kDemoRomSize = 3 * 1024 * 1024 + 512;

// The demo image with only the parts that need no table writer: a cartridge header as
// the game's ("EARTH BOUND" and blanks, map mode 0x31, ROM size 0x0C) and a generated
// picture for every sprite of the sprite table.
std::vector<std::uint8_t> DemoRomBase();

// The demo image as most images come: with the copier header, or without it.
enum class DemoRomForm { Headered, Headerless };

// Writes a demo ROM image to `target` (through the output guard): DemoRomBase() with invented enemies, items, PSI
// names, teleports, phone list, ailment names and battle menu texts, written through
// the tables' own writers; the headerless form is the same image less its first 512
// bytes. A file at `target` is replaced only once the whole image is ready. Returns an
// empty text on success, otherwise what went wrong.
std::string WriteDemoRom(const OutputTarget& target, const OutputGuard& guard, DemoRomForm form);

}  // namespace tobrel
