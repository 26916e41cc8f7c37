#include "core/session/status_line.h"

#include "core/session/possession.h"

namespace tobrel {

std::string KindText(RomKind kind) {
  switch (kind) {
    case RomKind::NoRom:
      return " - No ROM loaded - ";
    case RomKind::Unrecognized:
      return " - Unrecognized ROM - ";
    case RomKind::EarthBound:
      return " - EarthBound ROM - ";
    case RomKind::Mother2:
      return " - Mother 2 ROM - ";
  }
  return " - Unrecognized ROM - ";
}

std::string StatusLineText(TreeNode node, RomKind kind, std::uint32_t size, bool possessed) {
  std::string text;
  switch (node) {
    case TreeNode::Root:
      text = "Tobrel!" + KindText(kind) + std::to_string(size) + " bytes";
      break;
    case TreeNode::Enemies:
      text = "Modify Enemy Attributes";
      break;
    case TreeNode::Items:
      text = "Modify Item Attributes";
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
  if (possessed) text += " - Possessed!";
  return text;
}

std::string StatusLineFor(TreeNode node, RomImage& rom) {
  bool possessed = rom.loaded && rom.stream.IsOpen() && HasPossessionMark(rom.stream);
  return StatusLineText(node, rom.kind, rom.size, possessed);
}

std::string IpsWrittenStatusText(const std::string& patchPath, std::uint64_t bytes) {
  return "IPS patch written: " + patchPath + " (" + std::to_string(bytes) + " bytes)";
}

}  // namespace tobrel
