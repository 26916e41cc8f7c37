#include "core/rom/copier_header.h"

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/files/replacing_file.h"
#include "core/rom/rom_image.h"

namespace tobrel {
namespace {

// Far beyond any SNES image; keeps a wrong file from being read into memory whole.
constexpr std::size_t kLargestImage = 64u * 1024 * 1024 + kCopierHeaderSize;

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

std::string ChangeCopierHeader(const std::string& source, const std::string& target,
                               CopierHeaderChange change) {
  if (SameFile(source, target)) {
    return target + ": the new image must not replace the ROM it is made from";
  }
  std::optional<RomIdentity> identity = IdentifyRomFile(source);
  if (!identity) return source + ": the ROM can't be opened for reading";
  if (identity->kind != RomKind::EarthBound && identity->kind != RomKind::Mother2) {
    return source +
           ": not an EarthBound or Mother 2 image, so whether it has a copier header can't be "
           "told; nothing was written";
  }
  bool headered = identity->cartridgeStart != 0;
  if (change == CopierHeaderChange::Remove && !headered) {
    return source + ": the ROM has no copier header; nothing was written";
  }
  if (change == CopierHeaderChange::Add && headered) {
    return source + ": the ROM already has a copier header; nothing was written";
  }

  std::vector<std::uint8_t> image;
  std::string reason;
  if (!ReadWholeFile(source, kLargestImage, image, reason)) return source + ": " + reason;

  ReplacingFile out;
  if (!out.Open(target)) return target + ": " + out.Reason();
  if (change == CopierHeaderChange::Add) {
    const std::vector<std::uint8_t> header(kCopierHeaderSize, 0);
    out.Write(header.data(), header.size());
    out.Write(image.data(), image.size());
  } else {
    out.Write(image.data() + kCopierHeaderSize, image.size() - kCopierHeaderSize);
  }
  if (!out.Commit()) return target + ": " + out.Reason();
  return {};
}

}  // namespace tobrel
