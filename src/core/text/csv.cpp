#include "core/text/csv.h"

#include <csv.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tobrel {
namespace {

bool NeedsQuotes(std::string_view field) { return field.find_first_of(",\"\r\n") != std::string_view::npos; }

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

// Far more than any table's file; a bigger one is not a table of this program.
constexpr std::uintmax_t kLargestCsvFile = 16 * 1024 * 1024;

}  // namespace

bool ReadCsvFile(const std::string& path, std::string& text, std::string& error) {
  std::error_code code;
  const std::filesystem::file_status status = std::filesystem::status(path, code);
  if (!std::filesystem::exists(status)) {
    error = path + ": no such file";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = path + " is not a regular file.";
    return false;
  }
  if (std::filesystem::file_size(path, code) > kLargestCsvFile) {
    error = path + ": too large for a table (more than 16 MiB)";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  if (in) content << in.rdbuf();
  if (!in || in.bad()) {
    error = path + ": can't be read";
    return false;
  }
  text = content.str();
  return true;
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    const std::string& field = fields[i];
    if (!NeedsQuotes(field)) {
      line += field;
      continue;
    }
    line += '"';
    for (char c : field) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  line += "\r\n";
  return line;
}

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
