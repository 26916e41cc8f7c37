#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/app_context.h"
#include "gui/editors/record_editor_window.h"
#include "core/items/item_form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace tobrel::gui {

// Opens the item editor as a modal window over `parent` on the remembered item list
// position and returns when it ends.
void RunItemEditor(AppContext& context, QWidget* parent);

// The window in which the user views and edits one item at a time: the item choice
// above one "Stats" tab of fields. The fields are filled from the core's item form and
// read back into it on Apply Changes.
class ItemEditor final : public RecordEditorWindow {
  Q_OBJECT

 public:
  ItemEditor(AppContext& context, QWidget* parent);

  // The controls, for tests and the screenshots.
  QComboBox* ItemChoice() const { return m_itemChoice; }
  QGroupBox* StatsGroup() const { return m_stats; }
  // The edit field or choice box next to the label `labelText` (as "Cost:"), or the
  // check box with that text (as "Chicken"); nullptr for none.
  QWidget* Field(const QString& labelText) const;
  // The label with the text `labelText`, or nullptr.
  QLabel* Label(const QString& labelText) const;

  // Fills every field from the item at list `position`.
  void ShowItem(int position) { ShowRecord(position); }
  // The fields as the core's form.
  ItemForm ReadForm() const;

 private:
  void CreateWidgets();
  // `storedEffect` is the effect number behind the form; none when no item is shown.
  void ShowForm(const ItemForm& form, std::optional<std::uint32_t> storedEffect);

  QStringList RecordChoiceTexts() const override;
  void ShowRecord(int position) override;
  int ApplyRecord(int position) override;
  std::vector<int> FindRecords(const std::string& searchText) const override;
  int ChangeRecordOrder(ListOrder order, int shownPosition) override;
  QMenu* ViewMenu() const override;
  std::array<ViewMenuEntry, 3> ViewMenuEntries(ListOrder order) const override;
  bool DumpRecords(const std::string& path) override;
  int& RememberedPosition() override;
  bool ShowsUnappliedEdits(int position) const override;
  int IndexAt(int position) const override;
  QString RecordNameAt(int position) const override;
  int PositionOf(int index) const override;
  std::vector<CsvTable> CsvTables() const override { return {CsvTable::Items}; }
  SearchKind FindKind() const override { return SearchKind::ItemNames; }
  QString FindNextQuestion() const override { return tr("Continue Search?"); }

  QLabel* AddLabel(QWidget* parent, const QString& text, QRect rect);
  QLineEdit* AddEdit(QWidget* parent, const QString& label, QRect editRect, QRect labelRect);
  QCheckBox* AddCheckBox(QWidget* parent, const QString& text, QPoint at);
  QGroupBox* AddGroup(QWidget* parent, const QString& title, QRect rect);

  QComboBox* m_itemChoice = nullptr;
  QGroupBox* m_stats = nullptr;

  QLineEdit* m_name = nullptr;
  QComboBox* m_effect = nullptr;
  QLineEdit* m_cost = nullptr;
  QLineEdit* m_type = nullptr;
  QLineEdit* m_strength = nullptr;
  QLineEdit* m_extraPower = nullptr;
  QLineEdit* m_epIncrease = nullptr;
  QLineEdit* m_specialProperty = nullptr;
  QLineEdit* m_descAddress = nullptr;

  QCheckBox* m_infiniteUse = nullptr;
  QCheckBox* m_permanent = nullptr;
  QCheckBox* m_chicken = nullptr;
  QCheckBox* m_ness = nullptr;
  QCheckBox* m_paula = nullptr;
  QCheckBox* m_jeff = nullptr;
  QCheckBox* m_poo = nullptr;

  std::vector<std::pair<QString, QWidget*>> m_labelledFields;
  std::vector<QLabel*> m_labels;
};

}  // namespace tobrel::gui
