/*
 * Reads a patch's own description and, for an EBP patch, compares the ROM with the clean image.
 * Each failure returns what has been gathered so far, so an unreadable patch gives the default
 * description.
 */
#include "core/session/patch_description.h"

#include <optional>

#include "core/patch/patch_info.h"
#include "core/session/rom_information.h"
#include "core/text/escaped_text.h"

namespace tobrel {

PatchDescription DescribePatchForRom(const std::string& romPath, const std::string& patchPath) {
  PatchDescription description;
  PatchInfo info;
  std::string error;
  if (DescribePatchFile(patchPath, info, error) != PatchInfoStatus::Described) return description;
  description.kind = info.kind;
  if (info.kind == PatchKind::Bps && !info.bpsMetadata.empty()) {
    description.lines.push_back("Metadata: " + EscapeText(info.bpsMetadata));
  }
  if (info.kind != PatchKind::Ebp) return description;
  description.lines.push_back("Title: " + EscapeText(info.metadata.title));
  description.lines.push_back("Author: " + EscapeText(info.metadata.author));
  description.lines.push_back("Description: " + EscapeText(info.metadata.description));
  // The patch is made for the clean image: a ROM that can't be read is left to the applier.
  RomImage rom;
  if (romPath.empty() || !OpenRomImage(rom, romPath, RomAccess::Read)) return description;
  const std::optional<RomInformation> described = DescribeRom(rom, error);
  // An empty result from DescribeRom leaves the flag false, as an unreadable ROM does: true means
  // the dump was judged and found not clean, while false does not prove that it is.
  description.notTheCleanImage = described && described->dump != DumpVerdict::Clean;
  return description;
}

}  // namespace tobrel
