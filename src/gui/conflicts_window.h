#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "core/diff/patch_conflicts.h"
#include "gui/app_context.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace tobrel::gui {

// File > Check Patches for Conflicts: names a ROM (the loaded one to begin with) and two
// or more patches, applies each alone to the ROM in memory and shows what more than one
// of them changes: a tree of tables, records and fields, each field with the patches and
// what each sets it to. Save As Text writes the report as tobrel-cli conflicts prints it.
class ConflictsWindow final : public QDialog {
  Q_OBJECT

 public:
  explicit ConflictsWindow(AppContext& context, QWidget* parent = nullptr);

  QLineEdit* RomField() const { return m_rom; }
  QPushButton* RomBrowseButton() const { return m_romBrowse; }
  QListWidget* PatchList() const { return m_patches; }
  QPushButton* AddPatchButton() const { return m_addPatch; }
  QPushButton* RemovePatchButton() const { return m_removePatch; }
  QPushButton* CheckButton() const { return m_check; }
  QTreeWidget* Tree() const { return m_tree; }
  QLabel* Summary() const { return m_summary; }
  QPushButton* SaveButton() const { return m_saveButton; }
  const ConflictReport& Report() const { return m_report; }

 private:
  void CreateWidgets();
  void ConnectWidgets();
  void OnAddPatch();
  void OnCheck();
  void OnSaveAsText();
  void ShowReport();

  AppContext& m_context;
  ConflictReport m_report;
  std::vector<std::string> m_inputs;  // what the report was made from
  QLineEdit* m_rom = nullptr;
  QPushButton* m_romBrowse = nullptr;
  QListWidget* m_patches = nullptr;
  QPushButton* m_addPatch = nullptr;
  QPushButton* m_removePatch = nullptr;
  QPushButton* m_check = nullptr;
  QTreeWidget* m_tree = nullptr;
  QLabel* m_summary = nullptr;
  QPushButton* m_saveButton = nullptr;
  QPushButton* m_closeButton = nullptr;
};

}  // namespace tobrel::gui
