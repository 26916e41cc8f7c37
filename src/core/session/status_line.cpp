/*
 * Words the status line. For the open image, StatusLineFor has StatusOf gather the facts into a
 * RomStatus, and StatusLineText then words them without touching the image. The messages about
 * written files stand apart from that path and need just a path and a byte count.
 */
#include "core/session/status_line.h"

#include "core/files/shown_path.h"

#include "core/rom/checksum.h"
#include "core/session/possession.h"

namespace tobrel {

std::string KindText(RomKind kind, bool headerless) {
  // Used by the two recognised kinds; for the others `headerless` changes nothing.
  const char* noHeader = headerless ? " (no header)" : "";
  switch (kind) {
    case RomKind::NoRom:
      return " - No ROM loaded - ";
    case RomKind::Unrecognized:
      return " - Unrecognized ROM - ";
    case RomKind::EarthBound:
      return std::string(" - EarthBound ROM") + noHeader + " - ";
    case RomKind::Mother2:
      return std::string(" - Mother 2 ROM") + noHeader + " - ";
  }
  // Reached by a value outside the enumerators; without it the function would end without a
  // result.
  return " - Unrecognized ROM - ";
}

std::string StatusLineText(TreeNode node, const RomStatus& status) {
  std::string text;
  switch (node) {
    case TreeNode::Root:
      // KindText ends in " - ", so the size follows directly: "Tobrel! - Mother 2 ROM - 3146240
      // bytes".
      text = "Tobrel!" + KindText(status.kind, status.headerless) + std::to_string(status.size) +
             " bytes";
      if (status.badChecksum) text += " - bad checksum";
      break;
    case TreeNode::Enemies:
      text = "Modify Enemy Attributes";
      break;
    case TreeNode::Items:
      text = "Modify Item Attributes";
      break;
    case TreeNode::Stores:
      text = "Modify what each store sells";
      break;
    case TreeNode::Psi:
      text = "Modify PSI and PSI-related attributes";
      break;
    case TreeNode::Names:
      text = "Modify PSI names";
      break;
    case TreeNode::Teleport:
      text = "Modify teleport location and names";
      break;
    case TreeNode::Text:
      text = "Modify game text";
      break;
    case TreeNode::About:
      text = "About Tobrel";
      break;
    case TreeNode::Help:
      text = "View the Tobrel help file";
      break;
    case TreeNode::None:
      text = "Tobrel!";
      break;
  }
  // After the switch, so the mark shows whichever node is selected.
  if (status.possessed) text += " - Possessed!";
  return text;
}

RomStatus StatusOf(RomImage& rom, TreeNode node) {
  RomStatus status;
  status.kind = rom.kind;
  status.size = rom.size;
  // Guards the checksum and the mark below, which need an open stream; kind and size are copied
  // regardless.
  bool open = rom.loaded && rom.stream.IsOpen();
  bool recognised = rom.kind == RomKind::EarthBound || rom.kind == RomKind::Mother2;
  status.headerless = open && recognised && rom.cartridgeStart == 0;
  if (open && recognised && node == TreeNode::Root) {
    std::optional<ChecksumState> checksum = CheckChecksum(rom);
    // No result from CheckChecksum counts as not bad, and && keeps the empty optional from being
    // dereferenced.
    status.badChecksum = checksum && !checksum->Valid();
  }
  // Unlike the checksum, looked up for unrecognised images and for any node.
  status.possessed = open && HasPossessionMark(rom);
  return status;
}

std::string StatusLineFor(TreeNode node, RomImage& rom) {
  return StatusLineText(node, StatusOf(rom, node));
}

namespace {

std::string PatchWrittenStatusText(const char* kind, const std::string& patchPath,
                                   std::uint64_t bytes) {
  return std::string(kind) + " patch written: " + ShownPath(patchPath) + " (" + std::to_string(bytes) + " bytes)";
}

}  // namespace

std::string WroteStatusText(const std::string& path, std::uint64_t bytes) {
  return "Wrote " + ShownPath(path) + " (" + std::to_string(bytes) + " bytes)";
}

std::string IpsWrittenStatusText(const std::string& patchPath, std::uint64_t bytes) {
  return PatchWrittenStatusText("IPS", patchPath, bytes);
}

std::string BpsWrittenStatusText(const std::string& patchPath, std::uint64_t bytes) {
  return PatchWrittenStatusText("BPS", patchPath, bytes);
}

}  // namespace tobrel
