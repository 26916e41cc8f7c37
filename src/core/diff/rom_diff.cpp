#include "core/diff/rom_diff.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "core/base/hex_text.h"
#include "core/diff/compared_bytes.h"
#include "core/diff/differing_bytes.h"
#include "core/enemies/enemy_list_order.h"
#include "core/files/platform.h"
#include "core/files/replacing_file.h"
#include "core/files/shown_path.h"
#include "core/gfx/sprite_groups.h"
#include "core/items/item_list_order.h"
#include "core/rom/checksum.h"
#include "core/rom/field_io.h"
#include "core/rows/record_fields.h"
#include "core/session/possession.h"
#include "core/session/rom_session.h"
#include "core/text/escaped_text.h"

namespace tobrel {

// One image: its bytes (none when it is compared as its file is read), its tables as
// the editors read them, and the few header bytes compared by value.
struct ComparedImage {
  Workspace tables;
  std::span<const std::uint8_t> bytes;
  std::uint64_t cartridgeStart = kCopierHeaderSize;
  std::uint64_t cartridgeSize = 0;
  bool marked = false;
  std::uint16_t checksum = 0;
  // The cartridge offset of the checksum's complement, in the header the console reads.
  std::uint64_t checksumFieldsAt = 0;
  // Every frame the sprite groups point to, once each.
  std::vector<SpriteFramePlace> spriteFrames;

  std::uint64_t FromFile(std::uint64_t fileOffset) const { return fileOffset - cartridgeStart; }
  std::span<const std::uint8_t> Cartridge() const {
    return bytes.subspan(
        static_cast<std::size_t>(std::min<std::uint64_t>(cartridgeStart, bytes.size())));
  }
};

namespace {

// A cartridge offset from an offset of the table constants (those of an image with its
// copier header).
constexpr std::uint64_t FromHeadered(std::uint64_t offset) { return offset - kCopierHeaderSize; }

// Reads the tables of an image its stream has just identified, `size` bytes long.
bool LoadTables(ComparedImage& image, const std::string& name, std::uint64_t size,
                std::string& error, bool anyKind) {
  RomImage& rom = image.tables.rom;
  image.cartridgeStart = rom.cartridgeStart;
  if (rom.kind != RomKind::EarthBound && !anyKind) {
    error = ShownPath(name) + ": not an EarthBound image";
    return false;
  }
  rom.loaded = true;
  rom.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, 0xFFFFFFFFu));
  image.cartridgeSize = size > image.cartridgeStart ? size - image.cartridgeStart : 0;
  // In ROM order, so a record's position is its index.
  image.tables.enemyListOrder = ListOrder::Original;
  image.tables.itemListOrder = ListOrder::Original;
  ReadAllTables(image.tables);
  image.spriteFrames = AllSpriteFrames(rom);
  image.marked = HasPossessionMark(rom);
  image.checksumFieldsAt = ChecksumFieldsAt(rom);
  image.checksum = static_cast<std::uint16_t>(
      ReadField(rom.stream, static_cast<std::uint32_t>(rom.cartridgeStart + image.checksumFieldsAt + 2), 2));
  return true;
}

bool LoadImage(std::span<const std::uint8_t> bytes, const std::string& name, ComparedImage& image,
               std::string& error, bool anyKind) {
  OpenRomImage(image.tables.rom, bytes, name);
  image.bytes = bytes;
  return LoadTables(image, name, bytes.size(), error, anyKind);
}

// The tables of an image read from its file, which `file` holds open: the stream the
// tables are read through must name that same file.
bool LoadImageFile(FileToRead& file, const std::string& path, ComparedImage& image,
                   std::string& error) {
  RomImage& rom = image.tables.rom;
  platform::FileIdentity opened;
  platform::FileIdentity reread;
  if (!OpenRomImage(rom, path, RomAccess::Read) ||
      !platform::IdentifyOpenFile(file.Handle(), opened) ||
      !platform::IdentifyOpenFile(rom.stream.Handle(), reread) ||
      !platform::SameFile(opened, reread)) {
    error = ShownPath(path) + ": " +
            (rom.stream.ErrorText().empty() ? kChangedWhileReadText : rom.stream.ErrorText());
    return false;
  }
  return LoadTables(image, path, file.SizeAtOpen(), error, false);
}

using Range = ByteRange;

class Comparison {
 public:
  Comparison(const ComparedImage& edited, const ComparedImage& unedited, ComparedBytes& bytes,
             DifferenceSink& sink)
      : m_edited(edited),
        m_unedited(unedited),
        m_bytes(bytes),
        m_common(std::min(edited.cartridgeSize, unedited.cartridgeSize)),
        m_sink(sink) {}

  // False when bytes could not be read; the lines handed on until then stand.
  bool Run(std::vector<Range>* otherBytes) {
    CompareTables();
    CompareSprites();
    CompareMark();
    CompareChecksum();
    if (!m_failed) CompareOtherBytes(otherBytes);
    return !m_failed;
  }

 private:
  // Whether any byte of [start, start + size) differs. Past the end of the shorter
  // image a byte exists in one image only, which is a difference too.
  bool RangeDiffers(std::uint64_t start, std::uint64_t size) {
    std::uint64_t end = start + size;
    if (end > m_common && m_edited.cartridgeSize != m_unedited.cartridgeSize) return true;
    end = std::min(end, m_common);
    for (std::uint64_t at = start; at < end && !m_failed;) {
      const std::uint64_t count = std::min(end - at, m_bytes.WindowSize());
      const std::uint8_t* a = nullptr;
      const std::uint8_t* b = nullptr;
      if (!m_bytes.Window(at, count, a, b)) {
        m_failed = true;
      } else if (std::memcmp(a, b, static_cast<std::size_t>(count)) != 0) {
        return true;
      }
      at += count;
    }
    return false;
  }

  // Compares one record field by field. `show` gives the shown texts of the record in
  // one image's tables; it runs only when some field's bytes differ, since every
  // shown text follows from the record's own bytes.
  // `recordName`, when given, names the record instead of its first field (a store,
  // which has no name of its own).
  template <typename Show>
  void CompareRecord(const char* table, int index, bool named, std::uint64_t entry,
                     std::span<const FieldSpec> specs, Show show, const std::string& recordName = {}) {
    const std::size_t firstSlot = m_slot;
    m_slot += specs.size();
    std::uint64_t last = 0;
    for (const FieldSpec& spec : specs) last = std::max<std::uint64_t>(last, spec.offset + spec.width);
    if (!RangeDiffers(entry, last)) return;
    std::vector<bool> bytesDiffer(specs.size());
    for (std::size_t i = 0; i < specs.size(); ++i) {
      Claim(entry + specs[i].offset, entry + specs[i].offset + specs[i].width);
      bytesDiffer[i] = RangeDiffers(entry + specs[i].offset, specs[i].width);
    }
    std::vector<std::string> now = show(m_edited.tables);
    std::vector<std::string> before = show(m_unedited.tables);
    std::vector<bool> reported(specs.size());
    for (std::size_t i = 0; i < specs.size(); ++i) reported[i] = now[i] != before[i];
    // Fields that share bytes (the check boxes of one byte's bits) get one line for
    // bytes that changed without changing what any of them shows.
    std::vector<bool> bytesOnly(specs.size());
    for (std::size_t i = 0; i < specs.size(); ++i) {
      if (reported[i] || !bytesDiffer[i]) continue;
      bool covered = false;
      for (std::size_t j = 0; j < specs.size(); ++j) {
        bool overlap = specs[j].offset < specs[i].offset + specs[i].width &&
                       specs[i].offset < specs[j].offset + specs[j].width;
        covered = covered || (overlap && reported[j]);
      }
      if (!covered) reported[i] = bytesOnly[i] = true;
    }
    for (std::size_t i = 0; i < specs.size(); ++i) {
      if (!reported[i]) continue;
      Difference d;
      d.table = table;
      d.index = index;
      if (named) {
        d.name = recordName.empty() ? now[0] : recordName;
        d.oldName = recordName.empty() ? before[0] : recordName;
        d.field = specs[i].key;
      }
      d.slot = firstSlot + i;
      d.oldText = before[i];
      d.newText = now[i];
      d.gameText = specs[i].gameText;
      d.bytesOnly = bytesOnly[i];
      m_sink.Add(d);
    }
  }

  std::uint64_t EntryAt(std::uint32_t fileOffset) const { return m_edited.FromFile(fileOffset); }

  void CompareTables() {
    const Workspace& tables = m_edited.tables;
    for (int index = 0; index < kEnemyCount; ++index) {
      int position = FindEnemyPosition(tables.enemies, index);
      CompareRecord("enemy", index, true,
                    EntryAt(tables.enemies[static_cast<std::size_t>(position)].romOffset),
                    EnemyFieldSpecs(), [index](const Workspace& w) {
                      return ShownEnemyFields(w.enemies, w.items,
                                              FindEnemyPosition(w.enemies, index));
                    });
    }
    for (int index = 0; index < kItemCount; ++index) {
      int position = ItemPositionOfIndex(tables.items, index);
      CompareRecord("item", index, true,
                    EntryAt(tables.items[static_cast<std::size_t>(position)].romOffset),
                    ItemFieldSpecs(), [index](const Workspace& w) {
                      return ShownItemFields(w.items, ItemPositionOfIndex(w.items, index));
                    });
    }
    // A described table is compared by its description, its records named as the
    // program names them.
    const TableDescription& stores = kStoreTable;
    const std::string recordWord(stores.recordWord);
    for (int n = 0; n < stores.count; ++n) {
      CompareRecord(recordWord.c_str(), n, true,
                    EntryAt(DescribedTableOf(tables, stores)[static_cast<std::size_t>(n)].fileOffset),
                    DescribedFieldSpecs(stores),
                    [n, &stores](const Workspace& w) {
                      return ShownDescribedFields(DescribedTableOf(w, stores), n);
                    },
                    DescribedRecordName(stores, n));
    }
    for (int n = 0; n < kPsiNameCount; ++n) {
      CompareRecord("psi", n, false, EntryAt(tables.psiNames[static_cast<std::size_t>(n)].fileOffset),
                    PsiNameFieldSpecs(),
                    [n](const Workspace& w) { return ShownPsiNameFields(w.psiNames, n); });
    }
    for (int n = 0; n < kTeleportCount; ++n) {
      CompareRecord("teleport", n, true,
                    EntryAt(tables.teleports[static_cast<std::size_t>(n)].fileOffset),
                    TeleportFieldSpecs(),
                    [n](const Workspace& w) { return ShownTeleportFields(w.teleports, n); });
    }
    for (int n = 0; n < kPhoneEntryCount; ++n) {
      CompareRecord("phone", n, true,
                    EntryAt(tables.phoneList[static_cast<std::size_t>(n)].fileOffset),
                    PhoneFieldSpecs(),
                    [n](const Workspace& w) { return ShownPhoneFields(w.phoneList, n); });
    }
    for (int n = 0; n < kAilmentNameCount; ++n) {
      CompareRecord("ailment", n, true,
                    EntryAt(tables.ailmentNames[static_cast<std::size_t>(n)].fileOffset),
                    ShortTextFieldSpecs(),
                    [n](const Workspace& w) { return ShownAilmentFields(w.ailmentNames, n); });
    }
    for (int n = 0; n < kBattleMenuCount; ++n) {
      CompareRecord("battlemenu", n, true,
                    EntryAt(tables.battleMenu[static_cast<std::size_t>(n)].fileOffset),
                    BattleMenuFieldSpecs(n),
                    [n](const Workspace& w) { return ShownBattleMenuFields(w.battleMenu, n); });
    }
  }

  void CompareSprites() {
    // The frames as the un-edited image's groups have them, so that every comparison
    // with the same image has the same slots.
    for (const SpriteFramePlace& place : m_unedited.spriteFrames) {
      const std::uint64_t start = place.frame.at;
      const std::uint64_t size = place.frame.ByteCount();
      const std::size_t slot = m_slot++;
      if (!RangeDiffers(start, size)) continue;
      Claim(start, start + size);
      Difference d;
      d.kind = DifferenceKind::Sprite;
      d.table = "sprite";
      d.index = place.sprite;
      d.frame = place.pointer;
      d.start = start;
      d.end = start + size - 1;
      d.slot = slot;
      m_sink.Add(d);
    }
  }

  void CompareMark() {
    const std::size_t slot = m_slot++;
    if (m_edited.marked == m_unedited.marked) return;
    std::uint64_t at = FromHeadered(kPossessionMarkOffset);
    Claim(at, at + 4);
    Difference d;
    d.kind = DifferenceKind::PossessionMark;
    d.table = "possession mark";
    d.markAdded = m_edited.marked;
    d.slot = slot;
    m_sink.Add(d);
  }

  static std::string ChecksumText(std::uint16_t checksum) {
    return "$" + HexText(checksum, 4);
  }

  void CompareChecksum() {
    const std::size_t slot = m_slot++;
    // The complement goes with the checksum: its four bytes are this one line.
    std::uint64_t at = m_edited.checksumFieldsAt;
    if (!RangeDiffers(at, 4)) return;
    Claim(at, at + 4);
    Difference d;
    d.kind = DifferenceKind::Checksum;
    d.table = "checksum";
    d.oldText = ChecksumText(m_unedited.checksum);
    d.newText = ChecksumText(m_edited.checksum);
    d.slot = slot;
    m_sink.Add(d);
  }

  // Bytes [start, end) are named by a line, and so by no "bytes" line. A claim that
  // touches the one before it joins it: a record's fields mostly lie end to end, and a
  // heavily changed image would otherwise claim every field of every record apart.
  void Claim(std::uint64_t start, std::uint64_t end) {
    if (!m_claimed.empty() && start >= m_claimed.back().start && start <= m_claimed.back().end) {
      m_claimed.back().end = std::max(m_claimed.back().end, end);
    } else {
      m_claimed.push_back({start, end});
    }
  }

  std::vector<Range> MergedClaims() {
    std::sort(m_claimed.begin(), m_claimed.end(),
              [](const Range& a, const Range& b) { return a.start < b.start; });
    std::vector<Range> merged;
    for (const Range& range : m_claimed) {
      if (!merged.empty() && range.start <= merged.back().end) {
        merged.back().end = std::max(merged.back().end, range.end);
      } else {
        merged.push_back(range);
      }
    }
    return merged;
  }

  // The differing bytes no line above names, scanned between the claimed ranges: each
  // exact run goes to `otherBytes`, and runs close together make one line.
  void CompareOtherBytes(std::vector<Range>* otherBytes) {
    const std::vector<Range> claimed = MergedClaims();
    auto claim = claimed.begin();
    ByteRunLines lines(m_sink, m_slot);
    std::uint64_t at = 0;
    while (at < m_common) {
      while (claim != claimed.end() && claim->end <= at) ++claim;
      if (claim != claimed.end() && claim->start <= at) {
        at = claim->end;
        continue;
      }
      const std::uint64_t stop =
          claim != claimed.end() ? std::min(claim->start, m_common) : m_common;
      for (; at < stop; at += std::min(stop - at, m_bytes.WindowSize())) {
        const std::uint64_t count = std::min(stop - at, m_bytes.WindowSize());
        const std::uint8_t* a = nullptr;
        const std::uint8_t* b = nullptr;
        if (!m_bytes.Window(at, count, a, b)) {
          m_failed = true;
          return;
        }
        lines.Scan(a, b, count, at);
        if (otherBytes == nullptr) continue;
        ForEachDifferingRun(a, b, count, at, [otherBytes](std::uint64_t start, std::uint64_t end) {
          // A run the window's edge cut in two is one run.
          if (!otherBytes->empty() && otherBytes->back().end == start) {
            otherBytes->back().end = end;
          } else {
            otherBytes->push_back({start, end});
          }
        });
      }
    }
    lines.Finish();

    if (m_edited.cartridgeSize != m_unedited.cartridgeSize) {
      Difference tail;
      tail.kind = DifferenceKind::OnlyInOne;
      tail.table = "bytes";
      tail.onlyInEdited = m_edited.cartridgeSize > m_unedited.cartridgeSize;
      tail.start = m_common;
      tail.end = std::max(m_edited.cartridgeSize, m_unedited.cartridgeSize) - 1;
      tail.slot = m_slot;
      m_sink.Add(tail);
    }
  }

  const ComparedImage& m_edited;
  const ComparedImage& m_unedited;
  ComparedBytes& m_bytes;
  const std::uint64_t m_common;
  DifferenceSink& m_sink;
  bool m_failed = false;
  std::vector<Range> m_claimed;
  std::size_t m_slot = 0;
};

// Writes "$" and the offset in at least six upper-case hex digits at `out`; the end.
char* PutOffset(char* out, std::uint64_t offset) {
  *out++ = '$';
  return WriteHex(out, offset, 6);
}

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Adds "bytes $START-$END: " and then `rest` to `text`, in one piece: a report has as
// many of these lines as runs of bytes.
void AppendBytesLine(std::string& text, const Difference& d, std::uint64_t count,
                     std::string_view rest) {
  char line[96];
  char* out = Put(line, "bytes ");
  out = PutOffset(out, d.start);
  *out++ = '-';
  out = PutOffset(out, d.end);
  out = Put(out, ": ");
  if (d.kind == DifferenceKind::Bytes) out = std::to_chars(out, line + sizeof line, count).ptr;
  out = Put(out, rest);
  text.append(line, static_cast<std::size_t>(out - line));
}

std::string Quoted(const std::string& text, bool quote) {
  return quote ? QuotedText(text) : text;
}

}  // namespace

ComparableImage::ComparableImage() : m_image(std::make_unique<ComparedImage>()) {}
ComparableImage::~ComparableImage() = default;

bool ComparableImage::Load(std::span<const std::uint8_t> bytes, const std::string& name,
                           std::string& error, bool anyKind) {
  return LoadImage(bytes, name, *m_image, error, anyKind);
}

std::span<const std::uint8_t> ComparableImage::Cartridge() const { return m_image->Cartridge(); }

RomDiff CompareImages(const ComparableImage& edited, const ComparableImage& unedited,
                      std::vector<ByteRange>* otherBytes) {
  RomDiff result;
  DifferenceList list(result);
  CompareImages(edited, unedited, list, otherBytes);
  result.ok = true;
  return result;
}

void CompareImages(const ComparableImage& edited, const ComparableImage& unedited,
                   DifferenceSink& sink, std::vector<ByteRange>* otherBytes) {
  BytesInMemory bytes(edited.Image().Cartridge().data(), unedited.Image().Cartridge().data());
  Comparison(edited.Image(), unedited.Image(), bytes, sink).Run(otherBytes);
}

bool CompareImageFiles(FileToRead& edited, const std::string& editedPath, FileToRead& unedited,
                       const std::string& uneditedPath, DifferenceSink& sink, std::string& error) {
  ComparedImage editedImage;
  ComparedImage uneditedImage;
  if (!LoadImageFile(edited, editedPath, editedImage, error) ||
      !LoadImageFile(unedited, uneditedPath, uneditedImage, error)) {
    return false;
  }
  BytesFromFiles bytes({edited, editedPath, editedImage.cartridgeStart},
                       {unedited, uneditedPath, uneditedImage.cartridgeStart},
                       std::min(editedImage.cartridgeSize, uneditedImage.cartridgeSize));
  if (!Comparison(editedImage, uneditedImage, bytes, sink).Run(nullptr)) {
    error = bytes.Error();
    return false;
  }
  // The report was read from each file over time, not from one reading of it: a file
  // written meanwhile makes the report a mix of its old and new bytes.
  for (const FileToRead* file : {&edited, &unedited}) {
    if (!file->Unchanged()) {
      error = ShownPath(file == &edited ? editedPath : uneditedPath) + ": " + kChangedWhileReadText;
      return false;
    }
  }
  return true;
}

RomDiff DiffRomImages(std::span<const std::uint8_t> edited, const std::string& editedName,
                      std::span<const std::uint8_t> unedited, const std::string& uneditedName,
                      bool anyKind) {
  RomDiff result;
  DifferenceList list(result);
  result.ok =
      DiffRomImages(edited, editedName, unedited, uneditedName, list, result.error, anyKind);
  return result;
}

bool DiffRomImages(std::span<const std::uint8_t> edited, const std::string& editedName,
                   std::span<const std::uint8_t> unedited, const std::string& uneditedName,
                   DifferenceSink& sink, std::string& error, bool anyKind) {
  ComparableImage editedImage;
  ComparableImage uneditedImage;
  if (!editedImage.Load(edited, editedName, error, anyKind) ||
      !uneditedImage.Load(unedited, uneditedName, error, anyKind)) {
    return false;
  }
  CompareImages(editedImage, uneditedImage, sink);
  return true;
}

RomDiff DiffRomFiles(const std::string& editedPath, const std::string& uneditedPath, bool anyKind) {
  RomDiff result;
  std::vector<std::uint8_t> edited;
  std::vector<std::uint8_t> unedited;
  std::string reason;
  if (!ReadWholeFile(editedPath, kLargestComparedImage, edited, reason)) {
    result.error = ShownPath(editedPath) + ": " + reason;
    return result;
  }
  if (!ReadWholeFile(uneditedPath, kLargestComparedImage, unedited, reason)) {
    result.error = ShownPath(uneditedPath) + ": " + reason;
    return result;
  }
  return DiffRomImages(edited, editedPath, unedited, uneditedPath, anyKind);
}

std::string OffsetText(std::uint64_t offset) {
  char text[24];
  return std::string(text, PutOffset(text, offset));
}

std::string DifferenceLine(const Difference& d) {
  std::string line;
  AppendDifferenceLine(line, d);
  return line;
}

void AppendDifferenceLine(std::string& line, const Difference& d) {
  switch (d.kind) {
    case DifferenceKind::Field:
      line += d.table + " " + std::to_string(d.index);
      if (!d.field.empty()) line += " " + QuotedText(d.name);
      line += ": ";
      if (!d.field.empty()) line += d.field + " ";
      line += Quoted(d.oldText, d.gameText) + " -> " + Quoted(d.newText, d.gameText);
      if (d.bytesOnly) line += " (bytes differ)";
      return;
    case DifferenceKind::Sprite:
      line += "sprite " + std::to_string(d.index) + " frame " + std::to_string(d.frame) + ": picture changed";
      return;
    case DifferenceKind::PossessionMark:
      line += std::string("possession mark: ") + (d.markAdded ? "added" : "removed");
      return;
    case DifferenceKind::Checksum:
      line += "checksum: " + d.oldText + " -> " + d.newText;
      return;
    case DifferenceKind::Bytes:
      AppendBytesLine(line, d, d.count, " differ");
      return;
    case DifferenceKind::OnlyInOne:
      AppendBytesLine(line, d, 0, d.onlyInEdited ? "only in EDITED" : "only in UNEDITED");
      return;
  }
}

std::string DifferenceCountText(std::size_t count) {
  if (count == 0) return "no differences";
  if (count == 1) return "1 difference";
  return std::to_string(count) + " differences";
}

std::string DiffReportText(const std::vector<Difference>& differences) {
  std::string text;
  for (const Difference& d : differences) {
    AppendDifferenceLine(text, d);
    text += '\n';
  }
  text += DifferenceCountText(differences.size()) + '\n';
  return text;
}

}  // namespace tobrel
