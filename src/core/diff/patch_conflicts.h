#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/diff/rom_diff.h"

namespace tobrel {

// What one patch sets a conflicting field or byte run to.
struct PatchValue {
  std::string patch;  // the patch's name (PatchNames)
  std::string value;  // as `tobrel-cli show` prints it; bytes in hexadecimal
};

// A field, sprite picture, possession mark, checksum or run of bytes outside them that
// more than one patch changes.
struct Conflict {
  DifferenceKind kind = DifferenceKind::Field;  // Field, Sprite, PossessionMark, Checksum, Bytes
  std::string table;        // as a change report names it: "enemy", ..., "bytes"
  int index = -1;           // the record's index or the sprite's number
  std::string name;         // the record's name in the ROM; empty for PSI names
  std::string field;        // the field's key; empty for PSI names
  bool gameText = false;    // the values are game text, shown in double quotes
  std::uint64_t start = 0;  // Bytes: cartridge offsets, both included
  std::uint64_t end = 0;
  std::vector<PatchValue> values;  // in the order the patches were named
  bool sameValue = false;          // every patch sets the same: listed, not counted
};

struct ConflictReport {
  bool ok = false;
  std::string error;                // when not ok, the message for the user
  std::vector<Conflict> conflicts;  // in report order, as a change report's lines
  // Said beside the report, e.g. "b.bps: Applied to the ROM without its 512-byte copier
  // header; the header was kept."
  std::vector<std::string> notices;

  // The conflicts that are not of the same value.
  std::size_t Count() const;
};

// Applies each patch alone to the ROM in memory, never to a file, and finds what more
// than one of them changes. The ROM and each patch are read once, and only what each
// patch changed is kept, never every patched image. Not ok when the ROM can't be read or
// is no EarthBound image, or a patch can't be read or doesn't fit it.
ConflictReport FindPatchConflicts(const std::string& romPath,
                                  const std::vector<std::string>& patchPaths);

// The names the report gives the patches: their file names, or the whole path as given
// for patches whose file names are alike.
std::vector<std::string> PatchNames(const std::vector<std::string>& patchPaths);

// One conflict's line without a line end, e.g. `enemy 5 "Crusty Kettle": hp: a.ips 999,
// b.bps 1200` or `bytes $1A0000-$1A000F: a.ips, c.ips`.
std::string ConflictLine(const Conflict& conflict);
// "no conflicts", "1 conflict", "N conflicts".
std::string ConflictCountText(std::size_t count);
// Every line and then the count line, each ending with a line end.
std::string ConflictReportText(const ConflictReport& report);

}  // namespace tobrel
