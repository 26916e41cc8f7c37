// Spreadsheet import on any text: a CSV record printed and read again is itself, and
// an import either is refused with the file untouched or leaves the records in memory
// exactly as a fresh load of the file finds them.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/demo/demo_rom.h"
#include "core/files/replacing_file.h"
#include "core/rows/table_csv.h"
#include "core/session/rom_session.h"
#include "core/text/csv.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class QuietFeedback : public tobrel::Feedback {
 public:
  void Warn(const std::string&, const std::string&) override {}
  void PlaySound(tobrel::Sound) override {}
};

constexpr tobrel::CsvTable kTables[] = {
    tobrel::CsvTable::Enemies, tobrel::CsvTable::Items,     tobrel::CsvTable::Psi,
    tobrel::CsvTable::Teleports, tobrel::CsvTable::Phone, tobrel::CsvTable::Ailments,
    tobrel::CsvTable::BattleMenu, tobrel::CsvTable::Stores};

const std::filesystem::path& RomPath() {
  static const std::filesystem::path path = [] {
    auto folder = std::filesystem::temp_directory_path() /
                  ("tobrel-fuzz-csv-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder / "demo.smc";
  }();
  return path;
}

// The demo image, made once; each run starts from a fresh copy of it.
const Bytes& DemoImage() {
  static const Bytes image = [] {
    const std::string path = RomPath().string() + ".orig";
    Bytes bytes;
    std::string reason;
    if (!tobrel::WriteDemoRom(path, tobrel::OutputGuard{}, tobrel::DemoRomForm::Headered).empty() ||
        !tobrel::ReadWholeFile(path, tobrel::kDemoRomSize, bytes, reason)) {
      std::abort();
    }
    return bytes;
  }();
  return image;
}

void CheckRecordsRoundTrip(std::string_view text) {
  tobrel::CsvReadResult read = tobrel::ReadCsv(text);
  for (const tobrel::CsvRow& row : read.rows) {
    // A lone empty field prints as an empty line, which is no row.
    if (row.fields.size() == 1 && row.fields[0].empty()) continue;
    // Printed after a first line, as no file's first field begins with a byte-order mark.
    tobrel::CsvReadResult again =
        tobrel::ReadCsv(tobrel::CsvLine({"index"}) + tobrel::CsvLine(row.fields));
    if (!again.error.empty() || again.rows.size() != 2 || again.rows[1].fields != row.fields) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the table; the rest is the file's text.
  if (size == 0) return 0;
  const tobrel::CsvTable table = kTables[data[0] % std::size(kTables)];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  CheckRecordsRoundTrip(text);

  tobrel::CsvImport import = tobrel::ReadTableCsv(table, text);
  if (!import.error.empty()) return 0;

  const Bytes& demo = DemoImage();
  const std::string path = RomPath().string();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(demo.data()), static_cast<std::streamsize>(demo.size()));
  QuietFeedback feedback;
  tobrel::Workspace workspace;
  if (!tobrel::LoadRom(workspace, path, feedback)) std::abort();
  tobrel::CsvImportOutcome outcome = tobrel::ImportTableCsv(workspace, import, feedback);
  const std::string inMemory = tobrel::ExportTableCsv(workspace, table);
  tobrel::CloseRomStream(workspace);

  if (!outcome.error.empty()) {
    Bytes after;
    std::string reason;
    if (!tobrel::ReadWholeFile(path, tobrel::kDemoRomSize, after, reason) || after != demo) {
      std::abort();
    }
    return 0;
  }
  tobrel::Workspace again;
  if (!tobrel::LoadRomForReading(again, path, feedback)) std::abort();
  if (tobrel::ExportTableCsv(again, table) != inMemory) std::abort();
  return 0;
}
