/*
 * Builds and runs Qt file dialogs from a table of setups, one for each kind of file. The
 * constructor fills the table; MakeDialog turns one setup into a configured dialog without showing
 * it, and Run or OpenSeveral shows it and stores the chosen path back in the setup. That path is
 * the state shared between calls: opening and saving files of the same kind both read and update
 * it, so one starts where the other left off.
 */
#include "gui/file_dialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace tobrel::gui {

// Each filter is the description as the user reads it, then the patterns Qt matches
// with; the dialog hides the second part.
QtFileDialogs::QtFileDialogs() {
  auto tr = [](const char* text) { return QCoreApplication::translate("QtFileDialogs", text); };
  const QString allFiles = tr("All files") + QStringLiteral(" (*)");
  // Entries are placed by the enumerator's value, so a new kind needs both a setup here and room
  // in the array of eight.
  m_setups[Index(FileDialogKind::Rom)] = {
      {tr("SNES ROM (*.smc, *.sfc, *.fig)") + QStringLiteral(" (*.smc *.sfc *.fig)"), allFiles},
      QStringLiteral("smc"),
      {}};
  m_setups[Index(FileDialogKind::Text)] = {
      {tr("Text files") + QStringLiteral(" (*.txt)"), allFiles}, QStringLiteral("txt"), {}};
  m_setups[Index(FileDialogKind::Ips)] = {
      {tr("IPS files") + QStringLiteral(" (*.ips)"), allFiles}, QStringLiteral("ips"), {}};
  m_setups[Index(FileDialogKind::Csv)] = {
      {tr("CSV files") + QStringLiteral(" (*.csv)"), allFiles}, QStringLiteral("csv"), {}};
  m_setups[Index(FileDialogKind::Bps)] = {
      {tr("BPS Patch (*.bps)") + QStringLiteral(" (*.bps)"), allFiles}, QStringLiteral("bps"), {}};
  // With three types in one filter there is no default suffix, so a name typed without one stays
  // as typed.
  m_setups[Index(FileDialogKind::Patch)] = {
      {tr("IPS, EBP or BPS Patch (*.ips, *.ebp, *.bps)") + QStringLiteral(" (*.ips *.ebp *.bps)"), allFiles}, {}, {}};
  m_setups[Index(FileDialogKind::Ebp)] = {
      {tr("EBP Patch (*.ebp)") + QStringLiteral(" (*.ebp)"), allFiles}, QStringLiteral("ebp"), {}};
  m_setups[Index(FileDialogKind::Png)] = {
      {tr("PNG pictures (*.png)") + QStringLiteral(" (*.png)"), allFiles}, QStringLiteral("png"), {}};
}

std::unique_ptr<QFileDialog> QtFileDialogs::MakeDialog(QWidget* parent, FileDialogKind kind,
                                                       bool save, const QString& savePreset) const {
  const FileDialogSetup& setup = Setup(kind);
  auto dialog = std::make_unique<QFileDialog>(parent);
  // Qt's own dialog everywhere, so the filter texts read the same on every desktop.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  // Options are set before the other properties, as Qt asks for them.
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  dialog->setNameFilters(setup.filters);
  dialog->selectNameFilter(setup.filters.front());
  dialog->setDefaultSuffix(setup.defaultSuffix);
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A save dialog must accept a new file's name.
  dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!save) {
    if (!setup.lastPath.isEmpty()) dialog->selectFile(setup.lastPath);
    return dialog;
  }
  // A file to write is never preset with another file's name, which Enter would then
  // replace: a name made for it, or just a folder.
  if (savePreset.isEmpty()) {
    // After "/roms/a.smc" was chosen, the dialog opens in "/roms" with no name filled in.
    if (!setup.lastPath.isEmpty()) dialog->setDirectory(QFileInfo(setup.lastPath).absolutePath());
  } else if (QFileInfo(savePreset).isDir()) {
    dialog->setDirectory(savePreset);
  } else {
    dialog->setDirectory(QFileInfo(savePreset).absolutePath());
    dialog->selectFile(QFileInfo(savePreset).fileName());
  }
  return dialog;
}

QString QtFileDialogs::Run(QWidget* parent, FileDialogKind kind, bool save,
                           const QString& savePreset) {
  std::unique_ptr<QFileDialog> dialog = MakeDialog(parent, kind, save, savePreset);
  if (dialog->exec() != QDialog::Accepted) return {};
  // value(0) gives an empty string for an empty list, where an index would be out of range.
  QString chosen = dialog->selectedFiles().value(0);
  if (!chosen.isEmpty()) m_setups[Index(kind)].lastPath = chosen;
  return chosen;
}

QString QtFileDialogs::Open(QWidget* parent, FileDialogKind kind, const QString& presetPath) {
  // Kept even when the user cancels, so the next dialog of this kind starts from the preset too.
  if (!presetPath.isEmpty()) m_setups[Index(kind)].lastPath = presetPath;
  return Run(parent, kind, false);
}

QStringList QtFileDialogs::OpenSeveral(QWidget* parent, FileDialogKind kind) {
  std::unique_ptr<QFileDialog> dialog = MakeDialog(parent, kind, false);
  // Replaces the single-file mode MakeDialog has set, so it must come after that call and before
  // exec.
  dialog->setFileMode(QFileDialog::ExistingFiles);
  if (dialog->exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog->selectedFiles();
  if (!chosen.isEmpty()) m_setups[Index(kind)].lastPath = chosen.back();
  return chosen;
}

// Unlike in Open, the preset does not touch lastPath; only an accepted choice does.
QString QtFileDialogs::Save(QWidget* parent, FileDialogKind kind, const QString& presetPath) {
  return Run(parent, kind, true, presetPath);
}

}  // namespace tobrel::gui
