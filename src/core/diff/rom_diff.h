#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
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
  // The `show` word of the table: "enemy", "item", "store", "psi", "teleport", "phone",
  // "ailment", "battlemenu"; and "sprite", "possession mark", "checksum", "bytes".
  std::string table;
  int index = -1;           // the record's index or the sprite's number
  int frame = -1;           // Sprite: the pointer of the sprite's group that reaches the frame
  std::string name;         // the record's name in the edited image; empty for PSI names
  std::string oldName;      // and in the un-edited one
  std::string field;        // the field's key; empty for PSI names
  std::string oldText;      // Field, Checksum: the un-edited image's text
  std::string newText;      // and the edited image's
  bool gameText = false;    // the texts are game text, shown in double quotes
  bool bytesOnly = false;   // the texts are equal, the stored bytes are not
  bool markAdded = false;   // PossessionMark: added (or removed)
  std::uint64_t start = 0;  // Bytes, OnlyInOne, Sprite: cartridge offsets, both included
  std::uint64_t end = 0;
  std::uint64_t count = 0;    // Bytes: how many differ
  bool onlyInEdited = false;  // OnlyInOne: the edited image is the longer
  // Where the line's field stands in report order, the same in every comparison: lines
  // of two comparisons with one slot name the same field (or sprite, mark, checksum).
  // Every Bytes and OnlyInOne line has the slot after the last field's.
  std::size_t slot = 0;
};

struct RomDiff {
  bool ok = false;
  std::string error;  // when not ok: "PATH: reason"
  std::vector<Difference> differences;
  // Said beside the report: how a patch that made the edited image was applied.
  std::string notice;
};

// Bytes [start, end) by cartridge offset.
struct ByteRange {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

struct ComparedImage;

// An EarthBound image held in memory with its tables read, to be compared with others.
// It reads the bytes it was loaded from, which must outlive it.
class ComparableImage {
 public:
  ComparableImage();
  ~ComparableImage();
  ComparableImage(const ComparableImage&) = delete;
  ComparableImage& operator=(const ComparableImage&) = delete;

  // False with "NAME: not an EarthBound image" when it is none (unless `anyKind`: an
  // import's preview compares a Mother 2 or unrecognised image as the import edits it).
  bool Load(std::span<const std::uint8_t> bytes, const std::string& name, std::string& error,
            bool anyKind = false);
  // The image after its copier header, if it has one.
  std::span<const std::uint8_t> Cartridge() const;
  const ComparedImage& Image() const { return *m_image; }

 private:
  std::unique_ptr<ComparedImage> m_image;
};

// Takes the lines of a report one at a time, in report order, so that a report of many
// byte runs need never be held whole (the command line prints each line as it comes).
class DifferenceSink {
 public:
  virtual ~DifferenceSink() = default;
  // Said before any line: how a patch that made the edited image was applied.
  virtual void Notice(const std::string& text) { (void)text; }
  virtual void Add(const Difference& difference) = 0;
};

// Compares two images by their cartridge data, so a copy with a copier header and one
// without compare equal. The differences come in report order: enemies and items by
// index, PSI names, teleports, phone list, ailment names, battle menu, sprite pictures,
// the possession mark, the checksum, then the other bytes. `otherBytes`, when given,
// receives the exact runs of differing bytes (over the length both have) that no field,
// picture, mark or checksum line names; the report joins runs close to each other.
RomDiff CompareImages(const ComparableImage& edited, const ComparableImage& unedited,
                      std::vector<ByteRange>* otherBytes = nullptr);
// The same, handing each line to `sink` as it is found.
void CompareImages(const ComparableImage& edited, const ComparableImage& unedited,
                   DifferenceSink& sink, std::vector<ByteRange>* otherBytes = nullptr);

class FileToRead;

// The same for two image files held open, read a window at a time as they are compared
// rather than whole first (fresh memory for two whole images costs more than reading
// them): what `tobrel-cli diff` does with two images. False with the error: before any
// line when one is no EarthBound image; when a read fails later, or a file was written
// while it was compared, the lines handed on until then stand.
bool CompareImageFiles(FileToRead& edited, const std::string& editedPath, FileToRead& unedited,
                       const std::string& uneditedPath, DifferenceSink& sink, std::string& error);

// The same for two images in memory; not ok when one is no EarthBound image.
RomDiff DiffRomImages(std::span<const std::uint8_t> edited, const std::string& editedName,
                      std::span<const std::uint8_t> unedited, const std::string& uneditedName,
                      bool anyKind = false);
// The same, handing each line to `sink`; false with the error, before any line.
bool DiffRomImages(std::span<const std::uint8_t> edited, const std::string& editedName,
                   std::span<const std::uint8_t> unedited, const std::string& uneditedName,
                   DifferenceSink& sink, std::string& error, bool anyKind = false);

// The same for two files, each read once; not ok when one can't be read.
RomDiff DiffRomFiles(const std::string& editedPath, const std::string& uneditedPath, bool anyKind = false);

// The largest image file compared; an EarthBound image is far smaller.
inline constexpr std::size_t kLargestComparedImage = std::size_t{64} << 20;

// The report line of one difference, without a line end, e.g.
// `enemy 5 "Spiteful Crow": hp 20 -> 900`.
std::string DifferenceLine(const Difference& difference);
// A cartridge offset as the report lines show it: "$" and at least six upper-case hex
// digits, e.g. "$01F3A0".
std::string OffsetText(std::uint64_t offset);
// The same line added to the end of `text`.
void AppendDifferenceLine(std::string& text, const Difference& difference);
// "no differences", "1 difference", "N differences".
std::string DifferenceCountText(std::size_t count);
// Every line and then the count line, each ending with a line end.
std::string DiffReportText(const std::vector<Difference>& differences);

// Keeps the lines of a comparison in a RomDiff, for those who want them all at once.
class DifferenceList final : public DifferenceSink {
 public:
  explicit DifferenceList(RomDiff& diff) : m_diff(diff) {}
  void Notice(const std::string& text) override { m_diff.notice = text; }
  void Add(const Difference& difference) override { m_diff.differences.push_back(difference); }

 private:
  RomDiff& m_diff;
};

}  // namespace tobrel
