#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tobrel {

// Spreadsheet files as RFC 4180 has them: comma separated, CRLF line ends, a field
// quoted when it holds a comma, quote, CR or LF, its quotes doubled; UTF-8.

// One record of a CSV file as its line, CRLF included.
std::string CsvLine(const std::vector<std::string>& fields);

struct CsvRow {
  int line = 0;  // where the row starts, from 1
  std::vector<std::string> fields;
};

struct CsvReadResult {
  std::vector<CsvRow> rows;
  // Empty when the whole text was read; otherwise what is wrong, with its line and
  // column ("line 4, column 2: ...").
  std::string error;
};

// The whole text of a spreadsheet file of at most 16 MiB. False, with `error` saying
// why ("PATH: reason"), for a missing, unreadable, oversized or non-regular file.
bool ReadCsvFile(const std::string& path, std::string& text, std::string& error);
// The same from a stream (standard input), named `shownAs` in messages.
bool ReadCsvStream(std::istream& in, const std::string& shownAs, std::string& text, std::string& error);

// False in a build without a CSV reader (libcsv): then ReadCsv only returns kNoCsvReader
// as its error.
bool CanReadCsv();
inline constexpr std::string_view kNoCsvReader = "This build of Tobrel can't read CSV files.";

// Reads a whole CSV text. A UTF-8 byte-order mark at the start is skipped, blank lines
// are no rows, and spaces around unquoted fields are kept as they are.
CsvReadResult ReadCsv(std::string_view text);

}  // namespace tobrel
