#pragma once

#include <cstdint>
#include <string>

#include "core/rom/rom_image.h"
#include "core/rom/rom_kind.h"

namespace tobrel {

// The nodes of the main window's editor tree; None when no node is selected.
enum class TreeNode { None, Root, Enemies, Items, Psi, Names, Teleport, Text, About, Help, Stores };

// What the status line tells about the open image.
struct RomStatus {
  RomKind kind = RomKind::NoRom;
  std::uint32_t size = 0;
  bool headerless = false;   // a recognised image without a copier header
  bool badChecksum = false;  // the stored cartridge checksum is wrong
  bool possessed = false;
};

// " - EarthBound ROM - ", " - EarthBound ROM (no header) - " and the like, for the
// root node's status line.
std::string KindText(RomKind kind, bool headerless = false);

// The main window's status line: the selected node's description (for the root node
// the ROM's kind and size, then " - bad checksum" when the stored one is wrong), then
// " - Possessed!" when the loaded ROM carries the mark.
std::string StatusLineText(TreeNode node, const RomStatus& status);

// The state of the open image as the status line shows it. The mark and the checksum
// are read from the file, and only while an image is loaded; the checksum only of an
// EarthBound or Mother 2 image, and only for the root node, the one line that shows it.
RomStatus StatusOf(RomImage& rom, TreeNode node);
// StatusLineText of the open image.
std::string StatusLineFor(TreeNode node, RomImage& rom);

// The status line after a job wrote a file: "Wrote PATH (N bytes)".
std::string WroteStatusText(const std::string& path, std::uint64_t bytes);

// The status line after Make IPS wrote a patch: "IPS patch written: PATH (N bytes)".
// The progress window is gone too quickly to tell, and the sound may not be heard.
std::string IpsWrittenStatusText(const std::string& patchPath, std::uint64_t bytes);
// The same after Make BPS Patch: "BPS patch written: PATH (N bytes)".
std::string BpsWrittenStatusText(const std::string& patchPath, std::uint64_t bytes);

}  // namespace tobrel
