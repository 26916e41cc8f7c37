/*
 * Adds or strips a copier header by reading the whole ROM into memory and writing it out again
 * through an OutputFile. The target check, the identification and the read come first, and each
 * returns its message at once on failure, so the output is not opened until the source is in
 * memory.
 */
#include "core/rom/copier_header.h"

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/files/replacing_file.h"
#include "core/files/shown_path.h"
#include "core/rom/rom_image.h"

namespace tobrel {
namespace {

// Far beyond any SNES image; keeps a wrong file from being read into memory whole.
constexpr std::size_t kLargestImage = 64u * 1024 * 1024 + kCopierHeaderSize;

}  // namespace

std::string ChangeCopierHeader(const std::string& source, const OutputTarget& target, const OutputGuard& guard,
                               CopierHeaderChange change) {
  OutputGuard outputGuard = guard;
  // The source joins the inputs in a copy of the guard, so the caller's guard stays as it was.
  outputGuard.inputs.push_back(source);
  // A file target is refused here, before any work on the ROM; a stream skips this check of its
  // path.
  if (!target.IsStream()) {
    const OutputRefusal refusal = CheckOutputTarget(target.Path(), outputGuard);
    if (refusal != OutputRefusal::None) return OutputRefusalText(refusal, target.Path());
  }
  std::optional<RomIdentity> identity = IdentifyRomFile(source);
  if (!identity) return ShownPath(source) + ": the ROM can't be opened for reading";
  if (identity->kind != RomKind::EarthBound && identity->kind != RomKind::Mother2) {
    return ShownPath(source) +
           ": not an EarthBound or Mother 2 image, so whether it has a copier header can't be "
           "told; nothing was written";
  }
  // Cartridge data that starts past offset 0 has a header ahead of it.
  bool headered = identity->cartridgeStart != 0;
  if (change == CopierHeaderChange::Remove && !headered) {
    return ShownPath(source) + ": the ROM has no copier header; nothing was written";
  }
  if (change == CopierHeaderChange::Add && headered) {
    return ShownPath(source) + ": the ROM already has a copier header; nothing was written";
  }

  std::vector<std::uint8_t> image;
  std::string reason;
  if (!ReadWholeFile(source, kLargestImage, image, reason)) return ShownPath(source) + ": " + reason;

  OutputFile out;
  if (!out.Open(target, outputGuard)) return out.Refused() ? out.Reason() : ShownPath(target.Path()) + ": " + out.Reason();
  if (change == CopierHeaderChange::Add) {
    const std::vector<std::uint8_t> header(kCopierHeaderSize, 0);
    out.Write(header.data(), header.size());
    out.Write(image.data(), image.size());
  } else {
    // Skips the header's bytes: an image of 0x300200 bytes is written as 0x300000.
    out.Write(image.data() + kCopierHeaderSize, image.size() - kCopierHeaderSize);
  }
  if (!out.Commit()) return ShownPath(target.Path()) + ": " + out.Reason();
  return {};
}

}  // namespace tobrel
