// diff: what changed between two images, or what a patch changes in an image, by record
// and field.
#include <charconv>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "core/diff/patch_report.h"
#include "core/diff/rom_diff.h"

namespace tobrel::cli {
namespace {

nlohmann::ordered_json DifferenceJson(const Difference& d) {
  nlohmann::ordered_json entry;
  entry["table"] = d.table;
  switch (d.kind) {
    case DifferenceKind::Field:
      entry["index"] = d.index;
      if (!d.field.empty()) {
        entry["name"] = d.name;
        entry["field"] = d.field;
      }
      entry["old"] = d.oldText;
      entry["new"] = d.newText;
      if (d.bytesOnly) entry["bytesDiffer"] = true;
      break;
    case DifferenceKind::Sprite:
      entry["index"] = d.index;
      entry["field"] = "picture";
      break;
    case DifferenceKind::PossessionMark:
      entry["change"] = d.markAdded ? "added" : "removed";
      break;
    case DifferenceKind::Checksum:
      entry["old"] = d.oldText;
      entry["new"] = d.newText;
      break;
    case DifferenceKind::Bytes:
      entry["start"] = d.start;
      entry["end"] = d.end;
      entry["count"] = d.count;
      break;
    case DifferenceKind::OnlyInOne:
      entry["start"] = d.start;
      entry["end"] = d.end;
      entry["onlyIn"] = d.onlyInEdited ? "EDITED" : "UNEDITED";
      break;
  }
  return entry;
}

// Writes the report as its lines come, through a buffer of its own: a report of many
// byte runs is never held whole, and the stream is written in large pieces.
class ReportWriter : public DifferenceSink {
 public:
  explicit ReportWriter(CliIo& io) : m_io(io) { m_buffer.reserve(kFlushAt + 4096); }
  ~ReportWriter() override = default;

  void Notice(const std::string& text) override { Fail(m_io, text); }
  std::size_t Count() const { return m_count; }

 protected:
  void Append(std::string_view text) {
    m_buffer += text;
    FlushWhenFull();
  }
  void FlushWhenFull() {
    if (m_buffer.size() >= kFlushAt) Flush();
  }
  void Flush() {
    m_io.out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
    m_buffer.clear();
  }

  std::size_t m_count = 0;
  std::string m_buffer;

 private:
  static constexpr std::size_t kFlushAt = 64 * 1024;
  CliIo& m_io;
};

// The lines as DiffReportText gives them.
class TextReport final : public ReportWriter {
 public:
  using ReportWriter::ReportWriter;
  void Add(const Difference& d) override {
    AppendDifferenceLine(m_buffer, d);
    m_buffer += '\n';
    FlushWhenFull();
    ++m_count;
  }
  void Finish() {
    Append(DifferenceCountText(m_count) + '\n');
    Flush();
  }
};

// The document {"differences": [...]} as nlohmann's dump with an indent of 2 gives it,
// written an entry at a time.
class JsonReport final : public ReportWriter {
 public:
  using ReportWriter::ReportWriter;
  void Add(const Difference& d) override {
    Append(m_count == 0 ? "{\n  \"differences\": [\n" : ",\n");
    if (d.kind == DifferenceKind::Bytes) {
      AppendBytesEntry(d);
    } else {
      // Texts are valid UTF-8 already; a stray byte must still never stop the report.
      const std::string entry =
          DifferenceJson(d).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
      // The entry sits two levels deep in the document.
      std::size_t from = 0;
      for (std::size_t end = entry.find('\n'); end != std::string::npos;
           end = entry.find('\n', from)) {
        m_buffer += "    ";
        m_buffer.append(entry, from, end + 1 - from);
        from = end + 1;
      }
      m_buffer += "    ";
      m_buffer.append(entry, from);
    }
    FlushWhenFull();
    ++m_count;
  }
  void Finish() {
    Append(m_count == 0 ? "{\n  \"differences\": []\n}\n" : "\n  ]\n}\n");
    Flush();
  }

 private:
  // The entry of a run of bytes, the report's most common, as the dump writes it: only
  // numbers, so it is written directly rather than built as a document first.
  void AppendBytesEntry(const Difference& d) {
    m_buffer += "    {\n      \"table\": \"bytes\",\n      \"start\": ";
    AppendNumber(d.start);
    m_buffer += ",\n      \"end\": ";
    AppendNumber(d.end);
    m_buffer += ",\n      \"count\": ";
    AppendNumber(d.count);
    m_buffer += "\n    }";
  }
  void AppendNumber(std::uint64_t number) {
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    m_buffer.append(digits, static_cast<std::size_t>(written.ptr - digits));
  }
};

}  // namespace

// Exit status as diff and cmp give it: 0 equal, 1 different, 2 trouble.
int DiffCommand(const CommandLine& line, CliIo& io) {
  TextReport text(io);
  JsonReport json(io);
  ReportWriter& report = line.json ? static_cast<ReportWriter&>(json) : text;
  std::string error;
  bool ok = false;
  try {
    ok = DiffRomOrPatch(line.operands[0], line.operands[1], report, error);
  } catch (const std::exception& trouble) {
    ok = false;
    error = trouble.what();
  }
  if (!ok) {
    Fail(io, error);
    return kExitUsage;
  }
  if (line.json) {
    json.Finish();
  } else {
    text.Finish();
  }
  return report.Count() == 0 ? kExitOk : kExitFailed;
}

}  // namespace tobrel::cli
