/*
 * Builds an EBP patch from two image files wholly in memory and then writes it in one piece. Both
 * files are read, reduced to views without their copier headers and checked for equal, describable
 * size; IpsPatchOf then makes the records up to "EOF", and the metadata's JSON goes behind them.
 * Each failure returns its message at once, so the output is opened only when the complete patch
 * is ready.
 */
#include "core/patch/ebp_writer.h"

#include <span>
#include <vector>

#include "core/files/replacing_file.h"
#include "core/files/shown_path.h"
#include "core/patch/ips_format.h"
#include "core/patch/ips_patcher.h"
#include "core/patch/ips_writer.h"
#include "core/rom/rom_image.h"

namespace tobrel {
namespace {

// The image's cartridge data: the bytes after its copier header, if it has one.
std::span<const std::uint8_t> CartridgeData(const std::vector<std::uint8_t>& image) {
  RomStream stream;
  stream.OpenMemory(image, "image");
  const std::uint32_t start = IdentifyRomImage(stream).cartridgeStart;
  // The view points into `image`, so that vector must outlive it and keep its size. The start is
  // capped because subspan past the end is undefined.
  return std::span<const std::uint8_t>(image).subspan(std::min<std::size_t>(start, image.size()));
}

}  // namespace

std::string WriteEbpPatch(const std::string& editedPath, const std::string& uneditedPath, const OutputTarget& target,
                          const OutputGuard& guard, const EbpMetadata& metadata) {
  OutputGuard outputGuard = guard;
  outputGuard.inputs.push_back(editedPath);
  outputGuard.inputs.push_back(uneditedPath);
  // A refused path is reported before either image is read; a stream target skips this early
  // check.
  if (!target.IsStream()) {
    const OutputRefusal refusal = CheckOutputTarget(target.Path(), outputGuard);
    if (refusal != OutputRefusal::None) return OutputRefusalText(refusal, target.Path());
  }
  std::vector<std::uint8_t> edited;
  std::vector<std::uint8_t> unedited;
  std::string reason;
  if (!ReadWholeFile(editedPath, kIpsMaxFileSize, edited, reason)) return ShownPath(editedPath) + ": " + reason;
  if (!ReadWholeFile(uneditedPath, kIpsMaxFileSize, unedited, reason)) return ShownPath(uneditedPath) + ": " + reason;
  const std::span<const std::uint8_t> editedData = CartridgeData(edited);
  const std::span<const std::uint8_t> uneditedData = CartridgeData(unedited);
  // Compared without headers: 1049088 bytes with a 512-byte header match 1048576 bytes with none.
  if (editedData.size() != uneditedData.size()) return kDifferentSizeText;
  if (!IpsCanDescribe(editedData.size())) return TooLargeForIpsText(editedData.size());

  std::vector<std::uint8_t> patch = IpsPatchOf(editedData, uneditedData);
  const std::string json = EbpMetadataJson(metadata);
  patch.insert(patch.end(), json.begin(), json.end());
  OutputFile out;
  if (!out.Open(target, outputGuard)) {
    return out.Refused() ? out.Reason() : "Could not write the EBP patch \"" + ShownPath(target.Path()) + "\": " + out.Reason();
  }
  out.Write(patch.data(), patch.size());
  if (!out.Commit()) return "Could not write the EBP patch \"" + ShownPath(target.Path()) + "\": " + out.Reason();
  return {};
}

}  // namespace tobrel
