#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tobrel {

enum class DifferenceKind {
  Field,           // a field of a table record
  Sprite,          // a sprite picture's tiles
  PossessionMark,  // the mark added or removed
  Checksum,        // the cartridge header's checksum
  Bytes,           // a run of differing bytes that belong to none of the above
  OnlyInOne,       // bytes past the end of the shorter image
};

// One line of a change report. Texts are as `tobrel-cli show` prints them, escaped.
struct Difference {
  DifferenceKind kind = DifferenceKind::Field;
  // The `show` word of the table: "enemy", "item", "psi", "teleport", "phone",
  // "ailment", "battlemenu"; and "sprite", "possession mark", "checksum", "bytes".
  std::string table;
  int index = -1;          // the record's index or the sprite's number
  std::string name;        // the record's name in the edited image; empty for PSI names
  std::string field;       // the field's key; empty for PSI names
  std::string oldText;     // Field, Checksum: the un-edited image's text
  std::string newText;     // and the edited image's
  bool gameText = false;   // the texts are game text, shown in double quotes
  bool bytesOnly = false;  // the texts are equal, the stored bytes are not
  bool markAdded = false;  // PossessionMark: added (or removed)
  std::uint64_t start = 0;  // Bytes, OnlyInOne: cartridge offsets, both included
  std::uint64_t end = 0;
  std::uint64_t count = 0;   // Bytes: how many differ
  bool onlyInEdited = false;  // OnlyInOne: the edited image is the longer
};

struct RomDiff {
  bool ok = false;
  std::string error;  // when not ok: "PATH: reason"
  std::vector<Difference> differences;
};

// Compares two EarthBound images by their cartridge data, so a copy with a copier
// header and one without compare equal. The differences come in report order:
// enemies and items by index, PSI names, teleports, phone list, ailment names, battle
// menu, sprite pictures, the possession mark, the checksum, then the other bytes.
// Not ok when a file can't be read or is no EarthBound image.
RomDiff DiffRomFiles(const std::string& editedPath, const std::string& uneditedPath);

// The report line of one difference, without a line end, e.g.
// `enemy 5 "Spiteful Crow": hp 20 -> 900`.
std::string DifferenceLine(const Difference& difference);
// "no differences", "1 difference", "N differences".
std::string DifferenceCountText(std::size_t count);
// Every line and then the count line, each ending with a line end.
std::string DiffReportText(const std::vector<Difference>& differences);

}  // namespace tobrel
