#pragma once

#include <array>

#include "gui/app_context.h"
#include "gui/editors/editor_window.h"
#include "core/misc/misc_text_form.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace tobrel::gui {

// Opens the misc text editor as a modal window over `parent` and returns when it ends.
void RunMiscTextEditor(AppContext& context, QWidget* parent);

// The window in which the phone list, the ailment names and the battle menu are
// edited: each is a drop-down list with the fields of its selected entry beside it.
// A new selection shows the selected entries again, dropping what was typed; Apply
// Changes writes the selected entry of each list through the core's form and then
// shows the same three positions again. Every opening starts at the first entries.
class MiscTextEditor final : public EditorWindow {
  Q_OBJECT

 public:
  MiscTextEditor(AppContext& context, QWidget* parent);

  // The controls, for tests and the screenshots.
  QGroupBox* MiscTextGroup() const { return m_miscText; }
  QComboBox* PhoneList() const { return m_phoneList; }
  QLineEdit* PhoneNameField() const { return m_phoneName; }
  QLabel* PointerLabel() const { return m_pointerLabel; }
  QLineEdit* PointerField() const { return m_pointer; }
  QComboBox* AilmentList() const { return m_ailmentList; }
  QLineEdit* AilmentField() const { return m_ailmentName; }
  QComboBox* BattleMenuList() const { return m_battleMenuList; }
  QLineEdit* BattleMenuField() const { return m_battleMenuText; }

  // The lists' selections and the fields as the core's form.
  MiscTextForm ReadForm() const;

 protected:
  void OnApply() override;
  bool MayDropShownValues() override { return MayLeaveEntries(); }
  void ShowAfterReplay(int index) override;
  std::vector<CsvTable> CsvTables() const override { return {CsvTable::Phone, CsvTable::Ailments, CsvTable::BattleMenu}; }

 private:
  void CreateWidgets();
  void ConnectWidgets();
  // Shows the entries at the given positions; `fillLists` first fills the three lists
  // again, so that names just written show in them.
  void Show(int phonePosition, int ailmentPosition, int battleMenuPosition, bool fillLists);
  // A pick in one of the lists: the entries at the lists' new selections, once the
  // edits of the shown ones are applied or discarded.
  void OnListPicked();
  bool MayLeaveEntries();
  // After an Apply: tells in the status line of the fields not stored as typed.
  void NoteStoredValues(const MiscTextForm& form);

  QString m_phoneCaption;
  QString m_ailmentCaption;
  QString m_battleMenuCaption;
  QGroupBox* m_miscText = nullptr;
  QComboBox* m_phoneList = nullptr;
  QLineEdit* m_phoneName = nullptr;
  QLabel* m_pointerLabel = nullptr;
  QLineEdit* m_pointer = nullptr;
  QComboBox* m_ailmentList = nullptr;
  QLineEdit* m_ailmentName = nullptr;
  QComboBox* m_battleMenuList = nullptr;
  QLineEdit* m_battleMenuText = nullptr;
  // The list positions of the entries the fields show; a list moves before its pick
  // is handled.
  std::array<int, 3> m_shown{};
};

}  // namespace tobrel::gui
