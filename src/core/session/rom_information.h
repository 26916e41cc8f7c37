#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/rom/image_digests.h"
#include "core/rom/rom_image.h"

namespace tobrel {

// What the content of an image is, by its MD5 without copier header.
enum class DumpVerdict { Clean, KnownAlternate, NotClean };

// One image whose content is known.
struct KnownDump {
  std::string_view md5;
  DumpVerdict verdict;
  // Given for the clean image only.
  std::uint32_t crc32 = 0;
  std::string_view sha1;
};

// The clean US image and the known alternate dumps, in one table.
std::span<const KnownDump> KnownDumps();
// The clean image's entry of KnownDumps().
const KnownDump& CleanDump();
// The verdict for an image with digest `md5`, by `known` (KnownDumps() but in tests).
DumpVerdict VerdictFor(std::string_view md5, std::span<const KnownDump> known);
// "clean EarthBound (USA)", "known alternate dump, not clean", "not a clean image".
const char* DumpVerdictText(DumpVerdict verdict);

// Everything `info` and the ROM Information dialog say of an image.
struct RomInformation {
  RomKind kind = RomKind::Unrecognized;
  bool headered = false;
  std::uint64_t size = 0;
  bool possessed = false;
  std::string title;  // escaped, trailing padding dropped
  bool exHiRom = false;
  // Of the cartridge data without copier header; not computed for a file over 256 MiB,
  // which is no image of this game, so `info` never reads gigabytes.
  bool digested = false;
  ImageDigests digests;
  DumpVerdict dump = DumpVerdict::NotClean;
  // The tables another tool moved, as the game's code says.
  TableLocations locations;
};

// Reads the whole image once for its digests: only when asked, never at load. Nothing,
// with `error` saying why, when the image can't be read to its end.
std::optional<RomInformation> DescribeRom(RomImage& rom, std::string& error,
                                          std::span<const KnownDump> known = KnownDumps());

// The information as "key: value" pairs in the order `info` prints them.
std::vector<std::pair<std::string, std::string>> RomInformationLines(const RomInformation& info);

// "EarthBound", "Mother 2" or "Unrecognized".
const char* RomKindName(RomKind kind);

// The 21 title bytes as text: printable ASCII as it is, a backslash as "\\", any other
// byte as "\xHH"; the trailing padding (blanks, or zero bytes in some images) dropped.
std::string TitleText(std::span<const std::uint8_t> title);

}  // namespace tobrel
