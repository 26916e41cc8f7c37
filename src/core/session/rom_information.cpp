/*
 * Gathers what can be said of a ROM image into one struct and turns that struct into lines of
 * text. DescribeRom does the reading, quick facts first and the digests of the whole cartridge
 * last, since only that step can fail. All reads share the image's one stream and move its
 * position, so each step seeks before it reads. RomInformationLines works from the struct alone.
 */
#include "core/session/rom_information.h"

#include <array>
#include <cstdio>
#include <vector>

#include "core/base/hex_text.h"
#include "core/rom/crc32.h"
#include "core/session/possession.h"

namespace tobrel {
namespace {

// The clean image must stay first, because CleanDump returns entry 0. The MD5 texts are compared
// character by character, so they need the same letter case as the computed digest.
constexpr std::array<KnownDump, 7> kKnownDumps = {{
    {"a864b2e5c141d2dec1c4cbed75a42a85", DumpVerdict::Clean, 0xDC9BB451, "d67a8ef36ef616bc39306aa1b486e1bd3047815a"},
    {"8c28ce81c7d359cf9ccaa00d41f8ad33", DumpVerdict::KnownAlternate, 0, {}},
    {"b2dcafd3252cc4697bf4b89ea3358cd5", DumpVerdict::KnownAlternate, 0, {}},
    {"0b8c04fc0182e380ff0e3fe8fdd3b183", DumpVerdict::KnownAlternate, 0, {}},
    {"2225f8a979296b7dcccdda17b6a4f575", DumpVerdict::KnownAlternate, 0, {}},
    {"eb83b9b6ea5692cefe06e54ea3ec9394", DumpVerdict::KnownAlternate, 0, {}},
    {"cc9fa297e7bf9af21f7f179e657f1aa1", DumpVerdict::KnownAlternate, 0, {}},
}};

constexpr std::uint64_t kLargestDigestedImage = 256u * 1024 * 1024;
constexpr const char* kNotDigested = "not computed (the file is over 256 MiB)";

// Sums the cartridge data from the stream, a window at a time.
bool DigestCartridge(RomImage& rom, std::uint64_t fileSize, DigestSum& sum, std::string& error) {
  RomStream& stream = rom.stream;
  // A file shorter than the header offset starts at its own end: the loop is skipped and the sum
  // covers no bytes, which counts as success.
  const std::uint64_t start = std::min<std::uint64_t>(rom.cartridgeStart, fileSize);
  std::vector<std::uint8_t> window(256 * 1024);
  std::uint64_t position = start;
  stream.Seek(start);
  while (position < fileSize) {
    // The last window is cut to what remains: 600 KiB of data is asked for as 256, 256 and 88 KiB.
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(window.size(), fileSize - position));
    std::size_t got = stream.Read(std::span<std::uint8_t>(window.data(), want));
    // A short read is fine and the loop goes on from there, but a read of nothing would repeat
    // forever.
    if (got == 0) break;
    sum.Add(std::span<const std::uint8_t>(window.data(), got));
    position += got;
  }
  stream.Seek(start);
  // Stopping early means the sum covers only part of the image, so it must not be used as its
  // digest.
  if (position != fileSize) {
    error = "the ROM could not be read to its end";
    return false;
  }
  return true;
}

}  // namespace

std::span<const KnownDump> KnownDumps() { return kKnownDumps; }

const KnownDump& CleanDump() { return kKnownDumps[0]; }

DumpVerdict VerdictFor(std::string_view md5, std::span<const KnownDump> known) {
  for (const KnownDump& dump : known) {
    if (dump.md5 == md5) return dump.verdict;
  }
  return DumpVerdict::NotClean;
}

const char* DumpVerdictText(DumpVerdict verdict) {
  switch (verdict) {
    case DumpVerdict::Clean:
      return "clean EarthBound (USA)";
    case DumpVerdict::KnownAlternate:
      return "known alternate dump, not clean";
    default:
      return "not a clean image";
  }
}

const char* RomKindName(RomKind kind) {
  switch (kind) {
    case RomKind::EarthBound:
      return "EarthBound";
    case RomKind::Mother2:
      return "Mother 2";
    default:
      return "Unrecognized";
  }
}

std::string TitleText(std::span<const std::uint8_t> title) {
  // Only padding at the end is dropped; blanks inside the title stay, and a title of nothing but
  // padding becomes empty.
  std::size_t length = title.size();
  while (length > 0 && (title[length - 1] == ' ' || title[length - 1] == 0)) --length;
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t byte = title[i];
    // Doubling the backslash keeps a real one in the title distinct from the start of an "\x"
    // escape.
    if (byte == '\\') {
      text += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      text.push_back(static_cast<char>(byte));
    } else {
      text += "\\x";
      AppendHex(text, byte, 2);
    }
  }
  return text;
}

std::optional<RomInformation> DescribeRom(RomImage& rom, std::string& error, std::span<const KnownDump> known) {
  RomInformation info;
  info.kind = rom.kind;
  info.size = rom.stream.SeekEnd();
  // A file too small to hold a copier header has none, whatever else it is.
  info.headered = rom.cartridgeStart != 0 && info.size >= kCopierHeaderSize;
  info.possessed = HasPossessionMark(rom);
  info.exHiRom = rom.exHiRom;
  info.locations = rom.locations;
  std::array<std::uint8_t, kTitleSize> title{};
  // The sum is made in 64 bits so that it can't wrap around.
  rom.stream.Seek(std::uint64_t{rom.cartridgeStart} + rom.titleAt);
  for (std::uint8_t& byte : title) byte = rom.stream.ReadByte();
  info.title = TitleText(title);
  // This is still a success: `digested` stays false and `dump` keeps its default, NotClean. A file
  // of exactly 256 MiB is digested.
  if (info.size > kLargestDigestedImage) return info;
  DigestSum sum;
  if (!DigestCartridge(rom, info.size, sum, error)) return std::nullopt;
  info.digests = sum.Finish();
  info.digested = true;
  info.dump = VerdictFor(info.digests.md5, known);
  return info;
}

// The digest lines test `digested` first, so a file that was not summed shows the reason instead
// of empty digest values.
std::vector<std::pair<std::string, std::string>> RomInformationLines(const RomInformation& info) {
  return {
      {"kind", RomKindName(info.kind)},
      {"header", info.headered ? "512 bytes" : "none"},
      {"size", std::to_string(info.size)},
      {"possessed", info.possessed ? "yes" : "no"},
      {"title", info.title},
      {"map", info.exHiRom ? "ExHiROM" : "HiROM"},
      {"crc32", info.digested ? Crc32Text(info.digests.crc32) : kNotDigested},
      {"md5", info.digested ? info.digests.md5 : kNotDigested},
      {"sha1", info.digested ? info.digests.sha1 : kNotDigested},
      {"dump", DumpVerdictText(info.dump)},
      {"moved", MovedTablesText(info.locations)},
  };
}

}  // namespace tobrel
