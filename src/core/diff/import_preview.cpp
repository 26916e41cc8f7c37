/*
 * Runs a table import for real on a throwaway copy of the ROM and reports how the copy then
 * differs from the original. The copy is loaded into its own workspace, changed by the import,
 * closed, and compared as a file. A failure at one of these steps ends the preview with its
 * message and no differences.
 */
#include "core/diff/import_preview.h"

#include <filesystem>

#include "core/files/shown_path.h"
#include "core/files/temporary_files.h"
#include "core/session/rom_session.h"

namespace tobrel {
namespace {

// A private folder for the copy, removed with everything in it when done.
class ScratchFolder {
 public:
  ScratchFolder() {
    const std::string stem = (std::filesystem::temp_directory_path() / "tobrel-preview-").string();
    for (int attempt = 0; attempt < 16 && m_path.empty(); ++attempt) {
      std::filesystem::path candidate = TemporaryName(stem);
      // False means the folder already exists, perhaps another process's, so a new name is tried
      // instead of sharing it.
      if (std::filesystem::create_directory(candidate)) m_path = candidate;
    }
    if (m_path.empty()) throw std::filesystem::filesystem_error("no scratch folder", std::error_code());
  }
  ~ScratchFolder() {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

}  // namespace

CsvImportPreview PreviewTableCsvImport(const std::string& romPath, const CsvImport& import) {
  CsvImportPreview preview;
  if (!import.error.empty()) {
    preview.error = import.error;
    return preview;
  }
  try {
    // Declared before the workspace and so destroyed after it, on early returns too.
    ScratchFolder folder;
    const std::string copy = (folder.Path() / "rom").string();
    std::filesystem::copy_file(romPath, copy);
    FirstWarningFeedback feedback;
    Workspace workspace;
    if (!LoadRom(workspace, copy, feedback)) {
      preview.error = feedback.Text();
      return preview;
    }
    feedback.Clear();  // the kind warnings of a load were given when the ROM was loaded
    CsvImportOutcome outcome = ImportTableCsv(workspace, import, feedback);
    // The comparison opens the copy by path, so the stream is closed first.
    CloseRomStream(workspace);
    // A warning alone also stops the preview; the import's own error is preferred when there are
    // both.
    if (!outcome.error.empty() || !feedback.Text().empty()) {
      preview.error = outcome.error.empty() ? feedback.Text() : outcome.error;
      return preview;
    }
    RomDiff diff = DiffRomFiles(copy, romPath, true);
    if (!diff.ok) {
      preview.error = diff.error;
      return preview;
    }
    preview.differences = std::move(diff.differences);
  } catch (const std::filesystem::filesystem_error& error) {
    preview.error = ShownPath(romPath) + ": " + error.code().message();
  }
  return preview;
}

}  // namespace tobrel
