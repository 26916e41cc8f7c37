#include "core/diff/rom_diff.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <utility>

#include "core/enemies/enemy_list_order.h"
#include "core/files/replacing_file.h"
#include "core/gfx/sprite_table.h"
#include "core/items/item_list_order.h"
#include "core/session/possession.h"
#include "core/session/record_fields.h"
#include "core/session/rom_session.h"

namespace tobrel {
namespace {

// The table offsets are those of an image with its 512-byte copier header.
constexpr std::uint64_t kHeaderedStart = 512;
// The cartridge header's checksum word follows the title, the mark and the
// checksum complement.
constexpr std::uint32_t kChecksumOffset = kTitleOffset + 30;
// Large enough for any expanded image; a larger file is no EarthBound image.
constexpr std::size_t kLargestImage = 64u << 20;

// One image: its bytes and its tables as the editors read them.
struct ComparedImage {
  std::vector<std::uint8_t> file;
  std::uint64_t cartridgeStart = kHeaderedStart;
  Workspace tables;

  std::uint64_t CartridgeSize() const {
    return file.size() > cartridgeStart ? file.size() - cartridgeStart : 0;
  }
  const std::uint8_t* Cartridge() const { return file.data() + cartridgeStart; }
  // A byte of the cartridge data; 255 past the end, as the table readers see it.
  std::uint8_t At(std::uint64_t offset) const {
    return offset < CartridgeSize() ? Cartridge()[offset] : 255;
  }
  // A cartridge offset from an offset of the table constants.
  static std::uint64_t FromHeadered(std::uint64_t offset) { return offset - kHeaderedStart; }
  std::uint64_t FromFile(std::uint64_t fileOffset) const { return fileOffset - cartridgeStart; }
};

bool LoadImage(const std::string& path, ComparedImage& image, std::string& error) {
  std::string reason;
  if (!ReadWholeFile(path, kLargestImage, image.file, reason)) {
    error = path + ": " + reason;
    return false;
  }
  RomImage& rom = image.tables.rom;
  if (!rom.stream.OpenForReading(path)) {
    error = path + ": " + rom.stream.ErrorText();
    return false;
  }
  rom.kind = IdentifyRom(rom.stream);
  if (rom.kind != RomKind::EarthBound) {
    error = path + ": not an EarthBound image";
    return false;
  }
  rom.loaded = true;
  // In ROM order, so a record's position is its index.
  image.tables.enemyListOrder = ListOrder::Original;
  image.tables.itemListOrder = ListOrder::Original;
  ReadAllTables(image.tables);
  rom.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(image.file.size(), 0xFFFFFFFFu));
  rom.stream.Close();
  return true;
}

struct Range {
  std::uint64_t start;
  std::uint64_t end;  // one past the last byte
};

class Comparison {
 public:
  Comparison(const ComparedImage& edited, const ComparedImage& unedited)
      : m_edited(edited), m_unedited(unedited) {}

  std::vector<Difference> Run() {
    CompareTables();
    CompareSprites();
    CompareMark();
    CompareChecksum();
    CompareOtherBytes();
    return std::move(m_differences);
  }

 private:
  bool RangeDiffers(std::uint64_t start, std::uint64_t size) const {
    std::uint64_t end = start + size;
    if (end <= m_edited.CartridgeSize() && end <= m_unedited.CartridgeSize()) {
      return std::memcmp(m_edited.Cartridge() + start, m_unedited.Cartridge() + start, size) != 0;
    }
    for (std::uint64_t at = start; at < end; ++at) {
      if (m_edited.At(at) != m_unedited.At(at)) return true;
    }
    return false;
  }

  // Compares one record field by field. `show` gives the shown texts of the record in
  // one image's tables; it runs only when some field's bytes differ, since every
  // shown text follows from the record's own bytes.
  template <typename Show>
  void CompareRecord(const char* table, int index, bool named, std::uint64_t entry,
                     std::span<const FieldSpec> specs, Show show) {
    std::vector<bool> bytesDiffer(specs.size());
    bool any = false;
    for (std::size_t i = 0; i < specs.size(); ++i) {
      m_claimed.push_back({entry + specs[i].offset, entry + specs[i].offset + specs[i].width});
      bytesDiffer[i] = RangeDiffers(entry + specs[i].offset, specs[i].width);
      any = any || bytesDiffer[i];
    }
    if (!any) return;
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
        d.name = now[0];
        d.field = specs[i].key;
      }
      d.oldText = before[i];
      d.newText = now[i];
      d.gameText = specs[i].gameText;
      d.bytesOnly = bytesOnly[i];
      m_differences.push_back(std::move(d));
    }
  }

  std::uint64_t EntryAt(std::uint32_t fileOffset) const { return m_edited.FromFile(fileOffset); }

  void CompareTables() {
    for (int index = 0; index < kEnemyCount; ++index) {
      int position = FindEnemyPosition(m_edited.tables.enemies, index);
      std::uint64_t entry = EntryAt(m_edited.tables.enemies[static_cast<std::size_t>(position)].romOffset);
      CompareRecord("enemy", index, true, entry, EnemyFieldSpecs(), [index](const Workspace& w) {
        return ShownEnemyFields(w.enemies, w.items, FindEnemyPosition(w.enemies, index));
      });
    }
    for (int index = 0; index < kItemCount; ++index) {
      int position = ItemPositionOfIndex(m_edited.tables.items, index);
      std::uint64_t entry = EntryAt(m_edited.tables.items[static_cast<std::size_t>(position)].romOffset);
      CompareRecord("item", index, true, entry, ItemFieldSpecs(), [index](const Workspace& w) {
        return ShownItemFields(w.items, ItemPositionOfIndex(w.items, index));
      });
    }
    for (int n = 0; n < kPsiNameCount; ++n) {
      CompareRecord("psi", n, false, EntryAt(m_edited.tables.psiNames[static_cast<std::size_t>(n)].fileOffset),
                    PsiNameFieldSpecs(),
                    [n](const Workspace& w) { return ShownPsiNameFields(w.psiNames, n); });
    }
    for (int n = 0; n < kTeleportCount; ++n) {
      CompareRecord("teleport", n, true, EntryAt(m_edited.tables.teleports[static_cast<std::size_t>(n)].fileOffset),
                    TeleportFieldSpecs(),
                    [n](const Workspace& w) { return ShownTeleportFields(w.teleports, n); });
    }
    for (int n = 0; n < kPhoneEntryCount; ++n) {
      CompareRecord("phone", n, true, EntryAt(m_edited.tables.phoneList[static_cast<std::size_t>(n)].fileOffset),
                    PhoneFieldSpecs(),
                    [n](const Workspace& w) { return ShownPhoneFields(w.phoneList, n); });
    }
    for (int n = 0; n < kAilmentNameCount; ++n) {
      CompareRecord("ailment", n, true, EntryAt(m_edited.tables.ailmentNames[static_cast<std::size_t>(n)].fileOffset),
                    ShortTextFieldSpecs(),
                    [n](const Workspace& w) { return ShownAilmentFields(w.ailmentNames, n); });
    }
    for (int n = 0; n < kBattleMenuCount; ++n) {
      CompareRecord("battlemenu", n, true, EntryAt(m_edited.tables.battleMenu[static_cast<std::size_t>(n)].fileOffset),
                    ShortTextFieldSpecs(),
                    [n](const Workspace& w) { return ShownBattleMenuFields(w.battleMenu, n); });
    }
  }

  void CompareSprites() {
    for (int n = 0; n < kSpriteTableSize; ++n) {
      const SpriteEntry& sprite = SpriteTable[static_cast<std::size_t>(n)];
      std::uint64_t start = ComparedImage::FromHeadered(sprite.fileOffset);
      std::uint64_t size = 32u * sprite.width * sprite.height;
      m_claimed.push_back({start, start + size});
      if (!RangeDiffers(start, size)) continue;
      Difference d;
      d.kind = DifferenceKind::Sprite;
      d.table = "sprite";
      d.index = n;
      m_differences.push_back(std::move(d));
    }
  }

  static bool HasMark(const ComparedImage& image) {
    std::uint64_t at = ComparedImage::FromHeadered(kPossessionMarkOffset);
    const char* mark = "Boo!";
    for (std::uint64_t i = 0; i < 4; ++i) {
      if (image.At(at + i) != static_cast<std::uint8_t>(mark[i])) return false;
    }
    return true;
  }

  void CompareMark() {
    bool now = HasMark(m_edited);
    if (now == HasMark(m_unedited)) return;
    std::uint64_t at = ComparedImage::FromHeadered(kPossessionMarkOffset);
    m_claimed.push_back({at, at + 4});
    Difference d;
    d.kind = DifferenceKind::PossessionMark;
    d.table = "possession mark";
    d.markAdded = now;
    m_differences.push_back(std::move(d));
  }

  static std::string ChecksumText(const ComparedImage& image) {
    std::uint64_t at = ComparedImage::FromHeadered(kChecksumOffset);
    char text[8];
    std::snprintf(text, sizeof text, "$%02X%02X", image.At(at + 1), image.At(at));
    return text;
  }

  void CompareChecksum() {
    std::uint64_t at = ComparedImage::FromHeadered(kChecksumOffset);
    m_claimed.push_back({at, at + 2});
    if (!RangeDiffers(at, 2)) return;
    Difference d;
    d.kind = DifferenceKind::Checksum;
    d.table = "checksum";
    d.oldText = ChecksumText(m_unedited);
    d.newText = ChecksumText(m_edited);
    m_differences.push_back(std::move(d));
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

  // Differing bytes no line above names, in runs; runs less than 16 equal bytes apart
  // are one run.
  void CompareOtherBytes() {
    constexpr std::uint64_t kRunGap = 16;
    const std::vector<Range> claimed = MergedClaims();
    auto claim = claimed.begin();
    const std::uint64_t common = std::min(m_edited.CartridgeSize(), m_unedited.CartridgeSize());
    const std::uint8_t* a = m_edited.Cartridge();
    const std::uint8_t* b = m_unedited.Cartridge();
    bool open = false;
    Difference run;
    std::uint64_t at = 0;
    while (at < common) {
      if (at + 8 <= common) {
        std::uint64_t wordA;
        std::uint64_t wordB;
        std::memcpy(&wordA, a + at, 8);
        std::memcpy(&wordB, b + at, 8);
        if (wordA == wordB) {
          at += 8;
          continue;
        }
      }
      if (a[at] != b[at]) {
        while (claim != claimed.end() && claim->end <= at) ++claim;
        bool named = claim != claimed.end() && claim->start <= at;
        if (!named) {
          if (open && at - run.end <= kRunGap) {
            run.end = at;
            ++run.count;
          } else {
            if (open) m_differences.push_back(run);
            run = Difference{};
            run.kind = DifferenceKind::Bytes;
            run.table = "bytes";
            run.start = run.end = at;
            run.count = 1;
            open = true;
          }
        }
      }
      ++at;
    }
    if (open) m_differences.push_back(run);

    if (m_edited.CartridgeSize() != m_unedited.CartridgeSize()) {
      Difference tail;
      tail.kind = DifferenceKind::OnlyInOne;
      tail.table = "bytes";
      tail.onlyInEdited = m_edited.CartridgeSize() > m_unedited.CartridgeSize();
      tail.start = common;
      tail.end = std::max(m_edited.CartridgeSize(), m_unedited.CartridgeSize()) - 1;
      m_differences.push_back(std::move(tail));
    }
  }

  const ComparedImage& m_edited;
  const ComparedImage& m_unedited;
  std::vector<Range> m_claimed;
  std::vector<Difference> m_differences;
};

std::string Offset(std::uint64_t offset) {
  char text[24];
  std::snprintf(text, sizeof text, "$%06llX", static_cast<unsigned long long>(offset));
  return text;
}

std::string Quoted(const std::string& text, bool quote) {
  return quote ? "\"" + text + "\"" : text;
}

}  // namespace

RomDiff DiffRomFiles(const std::string& editedPath, const std::string& uneditedPath) {
  RomDiff result;
  // The tables are large; keep them off the stack.
  auto edited = std::make_unique<ComparedImage>();
  auto unedited = std::make_unique<ComparedImage>();
  if (!LoadImage(editedPath, *edited, result.error) ||
      !LoadImage(uneditedPath, *unedited, result.error)) {
    return result;
  }
  result.differences = Comparison(*edited, *unedited).Run();
  result.ok = true;
  return result;
}

std::string DifferenceLine(const Difference& d) {
  switch (d.kind) {
    case DifferenceKind::Field: {
      std::string line = d.table + " " + std::to_string(d.index);
      if (!d.field.empty()) line += " \"" + d.name + "\"";
      line += ": ";
      if (!d.field.empty()) line += d.field + " ";
      line += Quoted(d.oldText, d.gameText) + " -> " + Quoted(d.newText, d.gameText);
      if (d.bytesOnly) line += " (bytes differ)";
      return line;
    }
    case DifferenceKind::Sprite:
      return "sprite " + std::to_string(d.index) + ": picture changed";
    case DifferenceKind::PossessionMark:
      return std::string("possession mark: ") + (d.markAdded ? "added" : "removed");
    case DifferenceKind::Checksum:
      return "checksum: " + d.oldText + " -> " + d.newText;
    case DifferenceKind::Bytes:
      return "bytes " + Offset(d.start) + "-" + Offset(d.end) + ": " + std::to_string(d.count) +
             " differ";
    case DifferenceKind::OnlyInOne:
      return "bytes " + Offset(d.start) + "-" + Offset(d.end) + ": only in " +
             (d.onlyInEdited ? "EDITED" : "UNEDITED");
  }
  return {};
}

std::string DifferenceCountText(std::size_t count) {
  if (count == 0) return "no differences";
  if (count == 1) return "1 difference";
  return std::to_string(count) + " differences";
}

std::string DiffReportText(const std::vector<Difference>& differences) {
  std::string text;
  for (const Difference& d : differences) text += DifferenceLine(d) + '\n';
  text += DifferenceCountText(differences.size()) + '\n';
  return text;
}

}  // namespace tobrel
