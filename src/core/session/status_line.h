#pragma once

#include <cstdint>
#include <string>

#include "core/rom/rom_image.h"
#include "core/rom/rom_kind.h"

namespace tobrel {

// The nodes of the main window's editor tree; None when no node is selected.
enum class TreeNode { None, Root, Enemies, Items, Psi, Names, Teleport, Text, About, Help };

// " - EarthBound ROM - " and the like, for the root node's status line.
std::string KindText(RomKind kind);

// The main window's status line: the selected node's description (for the root node
// the ROM's kind and size), then " - Possessed!" when the loaded ROM carries the mark.
std::string StatusLineText(TreeNode node, RomKind kind, std::uint32_t size, bool possessed);

// The same for the open image; the mark is read from the file only while one is loaded.
std::string StatusLineFor(TreeNode node, RomImage& rom);

// The status line after Make IPS wrote a patch: "IPS patch written: PATH (N bytes)".
// The progress window is gone too quickly to tell, and the sound may not be heard.
std::string IpsWrittenStatusText(const std::string& patchPath, std::uint64_t bytes);

}  // namespace tobrel
