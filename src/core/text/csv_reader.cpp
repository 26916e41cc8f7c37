// Reading CSV text with libcsv.
#include "core/text/csv.h"

#include <csv.h>

#include <utility>

namespace tobrel {
namespace {

// What the parser's callbacks build up, and where in the text they are.
struct CsvReading {
  CsvReadResult result;
  CsvRow row;
  int line = 1;
  bool rowStarted = false;
};

void OnField(void* data, std::size_t length, void* context) {
  auto& reading = *static_cast<CsvReading*>(context);
  if (!reading.rowStarted) {
    reading.row.line = reading.line;
    reading.rowStarted = true;
  }
  const char* text = static_cast<const char*>(data);
  reading.row.fields.emplace_back(text == nullptr ? "" : std::string(text, length));
}

void OnRowEnd(int, void* context) {
  auto& reading = *static_cast<CsvReading*>(context);
  if (!reading.rowStarted) reading.row.line = reading.line;
  reading.result.rows.push_back(std::move(reading.row));
  reading.row = CsvRow{};
  reading.rowStarted = false;
}

// Spaces and tabs belong to the field: a game text may start or end with one.
int NoSpaceCharacters(unsigned char) { return 0; }

std::string ErrorAt(const CsvReading& reading, int line) {
  const auto column = reading.row.fields.size() + 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(column) +
         ": malformed CSV (a quote out of place, or a quoted field that never ends)";
}

}  // namespace

bool CanReadCsv() { return true; }

CsvReadResult ReadCsv(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());

  csv_parser parser;
  CsvReading reading;
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    reading.result.error = "out of memory while reading CSV";
    return std::move(reading.result);
  }
  csv_set_space_func(&parser, NoSpaceCharacters);

  // Fed a line at a time, so a row's callbacks know the line they are on.
  std::size_t start = 0;
  while (start < text.size() && reading.result.error.empty()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view piece = text.substr(start, end - start);
    if (csv_parse(&parser, piece.data(), piece.size(), OnField, OnRowEnd, &reading) != piece.size()) {
      reading.result.error = ErrorAt(reading, reading.line);
    }
    if (piece.back() == '\n') ++reading.line;
    start = end;
  }
  if (reading.result.error.empty() && csv_fini(&parser, OnField, OnRowEnd, &reading) != 0) {
    reading.result.error = ErrorAt(reading, reading.row.line > 0 ? reading.row.line : reading.line);
  }
  csv_free(&parser);
  if (!reading.result.error.empty()) reading.result.rows.clear();
  return std::move(reading.result);
}

}  // namespace tobrel
