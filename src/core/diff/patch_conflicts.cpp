/*
 * Finds what several patches change in common when each is applied alone to the same ROM. Each
 * patch is reduced to its changed fields and changed byte runs before the next is applied. Fields
 * are then matched by report slot, and byte runs by a sweep over their ends, which gives one list
 * of conflicts with the value from each patch involved. The text functions at the end turn that
 * list into report lines and a count.
 */
#include "core/base/hex_text.h"
#include "core/diff/patch_conflicts.h"
#include "core/text/escaped_text.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <utility>

#include "core/diff/patch_report.h"
#include "core/files/replacing_file.h"
#include "core/files/shown_path.h"
#include "core/patch/bps_format.h"
#include "core/patch/bps_patcher.h"
#include "core/rom/rom_image.h"

namespace tobrel {
namespace {

// Bytes one patch changed that no field names: set to `bytes`, or removed (the patched
// image ends before them).
struct ByteChange {
  // Cartridge offsets. Unless `removed` is set, `bytes` holds exactly end - start bytes, so the
  // byte for offset x is bytes[x - start]; ByteConflicts cuts its pieces by that rule.
  std::uint64_t start = 0;
  std::uint64_t end = 0;  // one past the last
  std::vector<std::uint8_t> bytes;
  bool removed = false;
};

// What one patch changed, kept once its patched image is gone.
struct PatchChanges {
  // Everything compared by slot; byte runs and a change of length go to `bytes` instead.
  std::vector<Difference> fields;
  std::vector<ByteChange> bytes;
};

// A byte value shows this many bytes at most, then "...".
constexpr std::size_t kShownBytes = 32;

std::string ShownBytes(std::span<const std::uint8_t> bytes) {
  std::string text = HexBytes(bytes.first(std::min(bytes.size(), kShownBytes)), HexCase::Upper);
  if (bytes.size() > kShownBytes) text += "...";
  return text;
}

// The CRC32 of a sprite picture's tiles: two patches that draw the same picture give
// the same value.
std::string PictureValue(std::span<const std::uint8_t> cartridge, const Difference& d) {
  // A difference's end is its last byte, so one is added: $100 to $11F gives 32 bytes. Both ends
  // are then limited to the image, since a patch may have shortened it; a picture wholly past the
  // end gives the CRC32 of no bytes.
  std::uint64_t start = d.start;
  std::uint64_t end = d.end + 1;
  start = std::min<std::uint64_t>(start, cartridge.size());
  end = std::min<std::uint64_t>(end, cartridge.size());
  return CrcText(Crc32(0, cartridge.data() + start, static_cast<std::size_t>(end - start)));
}

// The text is compared as well as shown: FieldConflict decides sameValue by it. A value "5 (bytes
// differ)" is therefore not the same as a plain "5".
std::string FieldValue(const Difference& d) {
  if (d.kind == DifferenceKind::PossessionMark) return d.markAdded ? "added" : "removed";
  return d.bytesOnly ? d.newText + " (bytes differ)" : d.newText;
}

// A message that doesn't name the patch gets its path in front.
std::string NamingPatch(const std::string& patchPath, const std::string& message) {
  std::string shown = ShownPath(patchPath);
  return message.find(shown) == std::string::npos ? shown + ": " + message : message;
}

// Applies one patch to a copy of the ROM and keeps what it changed.
bool CollectChanges(const std::vector<std::uint8_t>& rom, const ComparableImage& unedited,
                    const std::string& romPath, const std::string& patchPath,
                    const std::string& name, PatchChanges& changes, ConflictReport& report) {
  PatchedImage patched;
  {
    // Scoped so that the patch's own bytes are freed before the patched image is loaded and
    // compared.
    PatchData patch;
    if (!ReadPatchFile(patchPath, PatchKind::Unknown, patch, report.error)) return false;
    patched = ApplyPatchInMemory(patch, rom);
  }
  if (!patched.ok) {
    report.error = NamingPatch(patchPath, patched.error);
    return false;
  }
  if (patched.headerKept) report.notices.push_back(name + ": " + kBpsHeaderKeptText);
  ComparableImage edited;
  if (!edited.Load(patched.bytes, PatchedImageName(romPath, patchPath), report.error)) {
    return false;
  }
  std::vector<ByteRange> otherBytes;
  RomDiff diff = CompareImages(edited, unedited, &otherBytes);
  const std::span<const std::uint8_t> cartridge = edited.Cartridge();
  for (Difference& d : diff.differences) {
    // These two kinds are gathered below as ByteChange entries, from `otherBytes` and from the two
    // image sizes.
    if (d.kind == DifferenceKind::Bytes || d.kind == DifferenceKind::OnlyInOne) continue;
    // Done here because the tiles are gone once this function returns and the patched image is
    // freed.
    if (d.kind == DifferenceKind::Sprite) d.newText = PictureValue(cartridge, d);
    changes.fields.push_back(std::move(d));
  }
  for (const ByteRange& run : otherBytes) {
    changes.bytes.push_back({run.start,
                             run.end,
                             {cartridge.begin() + static_cast<std::ptrdiff_t>(run.start),
                              cartridge.begin() + static_cast<std::ptrdiff_t>(run.end)},
                             false});
  }
  // A change of length becomes one more byte change. If the ROM has $300000 bytes and the patched
  // image $400000, the change is $300000 up to $400000 with the new bytes; the other way round it
  // is a removal without bytes. Two patches that both lengthen the ROM thus meet in the part they
  // both add.
  const std::uint64_t romSize = unedited.Cartridge().size();
  if (cartridge.size() > romSize) {
    changes.bytes.push_back(
        {romSize,
         cartridge.size(),
         {cartridge.begin() + static_cast<std::ptrdiff_t>(romSize), cartridge.end()},
         false});
  } else if (cartridge.size() < romSize) {
    changes.bytes.push_back({cartridge.size(), romSize, {}, true});
  }
  return true;
}

Conflict FieldConflict(const std::vector<std::pair<std::size_t, const Difference*>>& changes,
                       const std::vector<std::string>& names) {
  // The heading parts come from the first change alone. They can stand for the others because the
  // changes share a slot and each was found against the same unedited ROM.
  const Difference& first = *changes.front().second;
  Conflict conflict;
  conflict.kind = first.kind;
  conflict.table = first.table;
  conflict.index = first.index;
  conflict.name = first.oldName;
  conflict.field = first.kind == DifferenceKind::Sprite ? "picture" : first.field;
  conflict.gameText = first.gameText;
  for (const auto& [patch, d] : changes) conflict.values.push_back({names[patch], FieldValue(*d)});
  conflict.sameValue =
      std::all_of(conflict.values.begin(), conflict.values.end(),
                  [&](const PatchValue& v) { return v.value == conflict.values.front().value; });
  return conflict;
}

std::vector<Conflict> FieldConflicts(const std::vector<PatchChanges>& patches,
                                     const std::vector<std::string>& names) {
  // Ordering by slot puts the conflicts in report order, and visiting the patches in turn keeps
  // the values in the order the patches were named. The pointers lead into `patches`, which must
  // stay unchanged while this map is used.
  std::map<std::size_t, std::vector<std::pair<std::size_t, const Difference*>>> bySlot;
  for (std::size_t p = 0; p < patches.size(); ++p) {
    for (const Difference& d : patches[p].fields) bySlot[d.slot].emplace_back(p, &d);
  }
  std::vector<Conflict> conflicts;
  for (const auto& [slot, changes] : bySlot) {
    if (changes.size() > 1) conflicts.push_back(FieldConflict(changes, names));
  }
  return conflicts;
}

// The runs of bytes that more than one patch changes, split wherever the patches or their
// changes differ, found by one sweep over the ends of every change.
std::vector<Conflict> ByteConflicts(const std::vector<PatchChanges>& patches,
                                    const std::vector<std::string>& names) {
  // Each change gives two of these, one at its start and one just past its last byte; `change` is
  // an index into that patch's `bytes`.
  struct End {
    std::uint64_t at;
    std::size_t patch;
    std::size_t change;
    bool opens;
  };
  std::vector<End> ends;
  for (std::size_t p = 0; p < patches.size(); ++p) {
    for (std::size_t c = 0; c < patches[p].bytes.size(); ++c) {
      ends.push_back({patches[p].bytes[c].start, p, c, true});
      ends.push_back({patches[p].bytes[c].end, p, c, false});
    }
  }
  // By position, and at one position a change's end before any start: a patch whose run
  // ends where its next one starts must be left covering the bytes from there on.
  std::sort(ends.begin(), ends.end(), [](const End& a, const End& b) {
    return a.at != b.at ? a.at < b.at : !a.opens && b.opens;
  });

  // Which change of each patch covers the bytes from the current end on.
  std::vector<std::optional<std::size_t>> active(patches.size());
  std::vector<std::optional<std::size_t>> open;  // the changes of the run being grown
  std::vector<std::pair<ByteRange, std::vector<std::optional<std::size_t>>>> runs;
  // Each pass applies all ends at one position, after which `active` holds for the bytes up to the
  // next position. If one patch changes $10 up to $20 and another $18 up to $28, the positions are
  // $10, $18, $20 and $28. Only from $18 to $20 are two changes active, so one run results,
  // reported as $18-$1F.
  for (std::size_t i = 0; i < ends.size();) {
    const std::uint64_t at = ends[i].at;
    for (; i < ends.size() && ends[i].at == at; ++i) {
      active[ends[i].patch] = ends[i].opens ? std::optional(ends[i].change) : std::nullopt;
    }
    // Past the last position no change is active, so there is no stretch left to record.
    if (i == ends.size()) break;
    const std::uint64_t next = ends[i].at;
    if (next == at) continue;
    auto covering =
        std::count_if(active.begin(), active.end(), [](const auto& c) { return c.has_value(); });
    if (covering < 2) continue;
    // Stretches join only if the same change of each patch covers both. A run therefore lies
    // inside a single ByteChange per patch, which the subspan below needs.
    if (!runs.empty() && runs.back().first.end == at && runs.back().second == active) {
      runs.back().first.end = next;
    } else {
      runs.push_back({{at, next}, active});
    }
  }

  std::vector<Conflict> conflicts;
  for (const auto& [range, changes] : runs) {
    Conflict conflict;
    conflict.kind = DifferenceKind::Bytes;
    conflict.table = "bytes";
    conflict.start = range.start;
    // Runs end one past their last byte, but a Conflict includes its last byte.
    conflict.end = range.end - 1;
    conflict.sameValue = true;
    std::optional<std::span<const std::uint8_t>> firstBytes;
    bool firstRemoved = false;
    for (std::size_t p = 0; p < patches.size(); ++p) {
      if (!changes[p]) continue;
      const ByteChange& change = patches[p].bytes[*changes[p]];
      std::span<const std::uint8_t> bytes;
      if (!change.removed) {
        // For a change that starts at $10 and a run from $18 to $20, this takes 8 bytes from index
        // 8.
        bytes = std::span(change.bytes)
                    .subspan(static_cast<std::size_t>(range.start - change.start),
                             static_cast<std::size_t>(range.end - range.start));
      }
      // The first covering patch is the one the others are measured against. Two removals both
      // have an empty span and count as the same value; a removal against written bytes does not.
      if (conflict.values.empty()) {
        firstBytes = bytes;
        firstRemoved = change.removed;
      } else if (change.removed != firstRemoved ||
                 !std::equal(bytes.begin(), bytes.end(), firstBytes->begin(), firstBytes->end())) {
        conflict.sameValue = false;
      }
      // The text is cut after 32 bytes while the comparison above used the whole run, so two
      // values can look alike here without being the same.
      conflict.values.push_back({names[p], change.removed ? "removed" : ShownBytes(bytes)});
    }
    conflicts.push_back(std::move(conflict));
  }
  return conflicts;
}

}  // namespace

std::size_t ConflictReport::Count() const {
  return static_cast<std::size_t>(std::count_if(conflicts.begin(), conflicts.end(),
                                                [](const Conflict& c) { return !c.sameValue; }));
}

std::vector<std::string> PatchNames(const std::vector<std::string>& patchPaths) {
  std::vector<std::string> fileNames;
  for (const std::string& path : patchPaths) {
    fileNames.push_back(std::filesystem::path(path).filename().string());
  }
  std::vector<std::string> names;
  for (std::size_t i = 0; i < patchPaths.size(); ++i) {
    // The count includes the name itself, so more than one means another patch shares it. For
    // "one/x.ips" and "two/x.ips" both keep their paths, while "y.ips" beside them stays short.
    bool alike = std::count(fileNames.begin(), fileNames.end(), fileNames[i]) > 1;
    names.push_back(ShownPath(alike || fileNames[i].empty() ? patchPaths[i] : fileNames[i]));
  }
  return names;
}

ConflictReport FindPatchConflicts(const std::string& romPath,
                                  const std::vector<std::string>& patchPaths) {
  ConflictReport report;
  std::vector<std::uint8_t> rom;
  std::string reason;
  if (!ReadWholeFile(romPath, kLargestComparedImage, rom, reason)) {
    report.error = ShownPath(romPath) + ": " + reason;
    return report;
  }
  ComparableImage unedited;
  if (!unedited.Load(rom, romPath, report.error)) return report;
  const std::vector<std::string> names = PatchNames(patchPaths);
  std::vector<PatchChanges> patches(patchPaths.size());
  for (std::size_t p = 0; p < patchPaths.size(); ++p) {
    // The first patch that fails ends the search: conflicts among only some of the patches are not
    // reported.
    if (!CollectChanges(rom, unedited, romPath, patchPaths[p], names[p], patches[p], report)) {
      return report;
    }
  }
  report.conflicts = FieldConflicts(patches, names);
  std::vector<Conflict> bytes = ByteConflicts(patches, names);
  report.conflicts.insert(report.conflicts.end(), std::make_move_iterator(bytes.begin()),
                          std::make_move_iterator(bytes.end()));
  // Set only here, so each earlier return leaves the report not ok, with its error filled in.
  report.ok = true;
  return report;
}

std::string ConflictLine(const Conflict& c) {
  std::string line;
  switch (c.kind) {
    case DifferenceKind::Bytes: {
      line = "bytes " + OffsetText(c.start) + "-" + OffsetText(c.end) + ": ";
      // Byte runs list only the patch names; the values stay available in the Conflict.
      for (std::size_t i = 0; i < c.values.size(); ++i) {
        line += (i == 0 ? "" : ", ") + c.values[i].patch;
      }
      return c.sameValue ? line + " (same value)" : line;
    }
    case DifferenceKind::Field:
    case DifferenceKind::Sprite:
      line = c.table + " " + std::to_string(c.index);
      // A sprite also has a field text, "picture", so the kind must be tested too to leave its
      // name out.
      if (c.kind == DifferenceKind::Field && !c.field.empty()) line += " " + QuotedText(c.name);
      line += ": ";
      if (!c.field.empty()) line += c.field + ": ";
      break;
    default:
      line = c.table + ": ";
      break;
  }
  for (std::size_t i = 0; i < c.values.size(); ++i) {
    const std::string& value = c.values[i].value;
    line +=
        (i == 0 ? "" : ", ") + c.values[i].patch + " " + (c.gameText ? QuotedText(value) : value);
  }
  return c.sameValue ? line + " (same value)" : line;
}

std::string ConflictCountText(std::size_t count) {
  if (count == 0) return "no conflicts";
  if (count == 1) return "1 conflict";
  return std::to_string(count) + " conflicts";
}

std::string ConflictReportText(const ConflictReport& report) {
  std::string text;
  for (const Conflict& c : report.conflicts) text += ConflictLine(c) + '\n';
  // Conflicts of the same value have a line but aren't counted: three lines, one of them marked
  // "(same value)", end with "2 conflicts".
  return text + ConflictCountText(report.Count()) + '\n';
}

}  // namespace tobrel
