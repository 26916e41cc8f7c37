/*
 * Loads spreadsheet text whole and formats records as CSV lines. Both readers share one size
 * limit: ReadCsvFile asks for the size before opening, while ReadCsvStream counts as it reads.
 */
#include "core/text/csv.h"

#include "core/files/shown_path.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tobrel {
namespace {

bool NeedsQuotes(std::string_view field) { return field.find_first_of(",\"\r\n") != std::string_view::npos; }

// Far more than any table's file; a bigger one is not a table of this program.
constexpr std::uintmax_t kLargestCsvFile = 16 * 1024 * 1024;

}  // namespace

bool ReadCsvFile(const std::string& path, std::string& text, std::string& error) {
  std::error_code code;
  const std::filesystem::file_status status = std::filesystem::status(path, code);
  if (!std::filesystem::exists(status)) {
    error = ShownPath(path) + ": no such file";
    return false;
  }
  // Tested before opening, as opening a FIFO could block.
  if (!std::filesystem::is_regular_file(status)) {
    error = ShownPath(path) + " is not a regular file.";
    return false;
  }
  // A failed size query returns the largest uintmax_t, so it ends here too.
  if (std::filesystem::file_size(path, code) > kLargestCsvFile) {
    error = ShownPath(path) + ": too large for a table (more than 16 MiB)";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  if (in) content << in.rdbuf();
  // Tests `in`, not `content`: an empty file sets the failbit of `content` but is a valid empty
  // text.
  if (!in || in.bad()) {
    error = ShownPath(path) + ": can't be read";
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
    // A field holding say "hi" comes out as "say ""hi""".
    for (char c : field) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  line += "\r\n";
  return line;
}

bool ReadCsvStream(std::istream& in, const std::string& shownAs, std::string& text, std::string& error) {
  text.clear();
  char buffer[1 << 16];
  // The last, short read fails yet delivers bytes, hence gcount: 70000 bytes arrive as 65536 and
  // 4464.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kLargestCsvFile) {
      error = ShownPath(shownAs) + ": too large for a table (more than 16 MiB)";
      return false;
    }
  }
  // The end of input also stops the loop; badbit alone marks a real read error.
  if (in.bad()) {
    error = ShownPath(shownAs) + ": can't be read";
    return false;
  }
  return true;
}

}  // namespace tobrel
