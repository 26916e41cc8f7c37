/*
 * Edits the items of each store: a list picks the store, and one drop-down list for each slot
 * picks an item. FillLists must run before ShowStore, because it sets m_values, which gives the
 * item value for each position in the drop-down lists; ShowStore searches it by value and ReadForm
 * reads it by position. m_shown is the store whose slots are on display, and edits are found by
 * comparing ReadForm with the stored record.
 */
#include "gui/editors/store_editor.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

#include "core/rows/record_fields.h"
#include "core/session/edit_steps.h"
#include "core/session/workspace.h"
#include "core/text/field_text.h"
#include "gui/editors/field_labels.h"
#include "gui/editors/stored_value_notes.h"
#include "gui/widgets/form_widgets.h"

namespace tobrel::gui {
namespace {

QString StoreSlotLabel(std::string_view key) { return FieldLabel(CsvTable::Stores, key); }

}  // namespace

void RunStoreEditor(AppContext& context, QWidget* parent) {
  StoreEditor editor(context, parent);
  editor.exec();
}

StoreEditor::StoreEditor(AppContext& context, QWidget* parent)
    : EditorWindow(context, StoreEditorFrame(), parent) {
  CreateWidgets();
  FillLists();
  const int remembered = m_context.workspace.storeListPosition;
  // A remembered position outside the table falls back to the first store.
  ShowStore(remembered >= 0 && remembered < kStoreTable.count ? remembered : 0);
}

void StoreEditor::CreateWidgets() {
  m_group = new QGroupBox(tr("Stores:"), Tab());
  m_group->setGeometry(5, 32, 575, 370);

  // The list on the left, the seven slots beside it; all belong to the window.
  m_list = new QListWidget(Client());
  m_list->setGeometry(20, 95, 250, 270);
  m_list->setAccessibleName(tr("Store"));
  // Unlike activated on a combo box, this signal also comes from changes made by code, which is
  // why the list is blocked wherever the program moves its row.
  connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { OnStoreSelected(row); });

  for (std::size_t k = 0; k < kStoreTable.fields.size(); ++k) {
    // Slots are 34 pixels apart: k = 0 is at y 100, k = 6 at 304.
    const int y = 100 + 34 * static_cast<int>(k);
    auto* label = new QLabel(StoreSlotLabel(kStoreTable.fields[k].key) + QLatin1Char(':'), Client());
    label->setGeometry(290, y + 2, 60, 19);
    m_labels.push_back(label);
    m_slots[k] = MakeChoice(Client(), {350, y}, 215, 150);
    MakeLongList(m_slots[k]);
  }
  SetTabOrder({m_list, m_slots[0], m_slots[1], m_slots[2], m_slots[3], m_slots[4], m_slots[5], m_slots[6]});
  CreateApplyButton();
}

void StoreEditor::FillLists() {
  const Workspace& workspace = m_context.workspace;
  {
    const QSignalBlocker blocker(m_list);
    const int row = m_list->currentRow();
    m_list->clear();
    for (int index = 0; index < kStoreTable.count; ++index) {
      m_list->addItem(FromUtf8(GameTextToUtf8(StoreListText(workspace.stores, workspace.items, index))));
    }
    // Clearing lost the row, so it is set again; on the first fill it is -1 and no store is
    // selected.
    m_list->setCurrentRow(row);
  }
  const ItemSlotChoices choices = ItemSlotChoiceList(workspace.items);
  QStringList texts;
  for (const std::string& text : choices.texts) texts << FromUtf8(GameTextToUtf8(text));
  // Entry p of m_values belongs to text p, the same for every slot. Refilling the slots drops
  // their selections, so each caller shows a store afterwards.
  m_values = choices.values;
  for (QComboBox* slot : m_slots) {
    const QSignalBlocker blocker(slot);
    slot->clear();
    slot->addItems(texts);
  }
}

void StoreEditor::ShowStore(int index) {
  const DescribedTable& stores = m_context.workspace.stores;
  if (index < 0 || index >= static_cast<int>(stores.size())) return;
  m_shown = index;
  {
    const QSignalBlocker blocker(m_list);
    m_list->setCurrentRow(index);
  }
  const DescribedRecord& record = stores[static_cast<std::size_t>(index)];
  for (std::size_t k = 0; k < m_slots.size(); ++k) {
    const std::uint32_t value = record.values[k];
    // Stays -1 when the stored value has no entry in the choices; ShowChoice is given the value as
    // well. The loop runs to the end, so of equal values the last position wins.
    int position = -1;
    for (std::size_t p = 0; p < m_values.size(); ++p) {
      if (m_values[p] == value) position = static_cast<int>(p);
    }
    ShowChoice(m_slots[k], position, value);
  }
}

void StoreEditor::OnStoreSelected(int row) {
  if (row < 0 || row == m_shown) return;
  // The pick waits for the question about the shown store's edits.
  {
    const QSignalBlocker blocker(m_list);
    // ReadForm and the apply work on m_shown, so the list shows that store while the question is
    // open.
    m_list->setCurrentRow(m_shown);
  }
  if (!MayDropShownValues()) return;
  ShowStore(row);
  m_context.workspace.storeListPosition = row;
  ClearStatus();
}

DescribedForm StoreEditor::ReadForm() const {
  // Starting from the stored record means that a slot with no valid choice keeps its value and
  // doesn't count as an edit.
  DescribedForm form = ShowDescribedRecord(m_context.workspace.stores, m_shown);
  for (std::size_t k = 0; k < m_slots.size() && k < form.fields.size(); ++k) {
    const int position = m_slots[k]->currentIndex();
    if (position >= 0 && position < static_cast<int>(m_values.size())) {
      form.fields[k] = std::to_string(m_values[static_cast<std::size_t>(position)]);
    }
  }
  return form;
}

bool StoreEditor::ShowsUnappliedEdits() const {
  return m_shown >= 0 && ReadForm() != ShowDescribedRecord(m_context.workspace.stores, m_shown);
}

bool StoreEditor::MayDropShownValues() {
  const bool edited = ShowsUnappliedEdits();
  return MayLeaveEdits(edited, FromUtf8(DescribedRecordName(kStoreTable, m_shown)));
}

void StoreEditor::OnApply() {
  if (m_shown < 0) return;
  Workspace& workspace = m_context.workspace;
  const DescribedForm form = ReadForm();
  if (ApplyDescribedEdit(workspace, kStoreTable, m_shown, form, m_context.feedback)) {
    std::vector<LabelledNote> notes;
    AddStoredValueNotes(notes, DescribedFieldSpecs(kStoreTable), form.fields,
                        ShownDescribedFields(workspace.stores, m_shown), StoreSlotLabel);
    ShowStoredValueNotes(m_context, notes);
  }
  // The list names the store's first items, which may have changed.
  FillLists();
  ShowStore(m_shown);
}

void StoreEditor::ShowAfterReplay(int index) {
  FillLists();
  // A negative index, which names no store, shows the first one.
  ShowStore(index < 0 ? 0 : index);
}

}  // namespace tobrel::gui
