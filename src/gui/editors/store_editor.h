#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/stores/store_form.h"
#include "gui/app_context.h"
#include "gui/editors/editor_window.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;

namespace tobrel::gui {

// Opens the store editor as a modal window over `parent` on the remembered store and
// returns when it ends.
void RunStoreEditor(AppContext& context, QWidget* parent);

// The window in which the user picks a store from the list on the left ("Store 5:
// Cookie, Bat") and chooses the items its seven slots sell. The slots are filled from
// the store table's description; Apply Changes writes all seven as one step.
class StoreEditor final : public EditorWindow {
  Q_OBJECT

 public:
  StoreEditor(AppContext& context, QWidget* parent);

  // The controls, for tests and the screenshots.
  QListWidget* StoreList() const { return m_list; }
  QComboBox* SlotChoice(int slot) const { return m_slots.at(static_cast<std::size_t>(slot)); }
  QGroupBox* StoresGroup() const { return m_group; }
  // The store the slots show.
  int ShownStore() const { return m_shown; }

  // The slots as the core's form: each the item number its entry stands for; a slot
  // showing a number no item has keeps that number.
  DescribedForm ReadForm() const;
  // Whether the slots differ from what the shown store holds.
  bool ShowsUnappliedEdits() const;
  // Another window (a table window) changed the tables: shows the same store as stored
  // now. And the question about edits not applied, before such a change.
  void ShowTablesAgain() { ShowAfterReplay(m_shown); }
  bool MayGiveWayToChange() { return MayDropShownValues(); }

 protected:
  void OnApply() override;
  bool MayDropShownValues() override;
  int ShownRecordIndex() const override { return m_shown; }
  void ShowAfterReplay(int index) override;
  std::vector<CsvTable> CsvTables() const override { return {CsvTable::Stores}; }

 private:
  void CreateWidgets();
  // The store list's texts and the slots' entries, from the tables as they are now.
  void FillLists();
  void ShowStore(int index);
  void OnStoreSelected(int row);

  QGroupBox* m_group = nullptr;
  QListWidget* m_list = nullptr;
  std::array<QComboBox*, kStoreSlots> m_slots{};
  std::vector<QLabel*> m_labels;
  // The item number each slot entry stands for.
  std::vector<std::uint32_t> m_values;
  int m_shown = -1;
};

}  // namespace tobrel::gui
