/*
 * Builds the item window and carries values between its controls and the item table in the shared
 * workspace. The constructor lays out the controls, fills the effect list and then hands the item
 * choice to the base class, whose overrides below do the rest. ShowRecord turns a list position
 * into an ItemForm and ShowForm puts it in the controls; ApplyRecord goes the other way through
 * ReadForm. Positions are places in the current list order, while an item's index is its own
 * number, and IndexAt and PositionOf convert between them.
 */
#include "gui/editors/item_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <array>
#include <string>

#include "core/items/item_dump.h"
#include "core/items/item_find.h"
#include "core/items/item_list_order.h"
#include "core/items/item_table.h"
#include "core/session/edit_steps.h"
#include "core/session/workspace.h"
#include "core/text/field_text.h"
#include "core/text/name_tables.h"
#include "gui/editors/field_labels.h"
#include "gui/editors/search_dialog.h"
#include "gui/editors/stored_value_notes.h"
#include "gui/widgets/form_widgets.h"

namespace tobrel::gui {
namespace {

// The editor's names of its fields, shared with the table window's headers.
QString ItemLabel(std::string_view key) { return FieldLabel(CsvTable::Items, key); }
// The result doubles as the lookup key for Field() and Label(), so both see the translated text
// with its colon.
QString ItemLabelText(std::string_view key) { return FieldLabelText(CsvTable::Items, key); }

}  // namespace

void RunItemEditor(AppContext& context, QWidget* parent) {
  ItemEditor editor(context, parent);
  editor.exec();
}

// The effect list is filled before StartWithRecordChoice, so that an item shown from then on finds
// its effect entry to select. ReadForm takes the entry's row as the effect number, so the rows
// must stay in the order of ActionNames.
ItemEditor::ItemEditor(AppContext& context, QWidget* parent)
    : RecordEditorWindow(context, ItemEditorFrame(), parent) {
  CreateWidgets();
  QStringList actions;
  for (std::string_view name : ActionNames) {
    // The size is passed because a string_view need not end in a null character.
    actions << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  }
  m_effect->addItems(actions);
  StartWithRecordChoice(m_itemChoice);
}

QLabel* ItemEditor::AddLabel(QWidget* parent, const QString& text, QRect rect) {
  auto* label = new QLabel(text, parent);
  // A font wider than the one the layout was made for must not cut the text: the
  // label's font is narrowed until the text fits its place beside the field.
  const int available = rect.width();
  // The stretch is a percentage of the normal letter width, tried at 95, 90, 85, 80, 75 and 70.
  // The loop stops at the first that fits, and a label that fits at once keeps its font.
  for (int stretch = 95; label->sizeHint().width() > available && stretch >= 70; stretch -= 5) {
    QFont narrow = label->font();
    narrow.setStretch(stretch);
    label->setFont(narrow);
  }
  // If the text is too wide even at 70, the label grows instead of being cut. A label at x 5 that
  // needs 100 pixels then ends at 105, past the start of a field at 100.
  rect.setWidth(std::max(available, label->sizeHint().width()));
  label->setGeometry(rect);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Placed beneath its siblings, a label that had to grow runs under the neighbouring field and
  // does not cover it or take its clicks.
  label->lower();
  m_labels.push_back(label);
  return label;
}

// The field's rectangle comes before the label's, the reverse of EnemyEditor::AddEdit. Both are
// QRect, so swapped arguments still compile.
QLineEdit* ItemEditor::AddEdit(QWidget* parent, const QString& label, QRect editRect,
                               QRect labelRect) {
  auto* edit = new QLineEdit(parent);
  edit->setGeometry(editRect);
  AddLabel(parent, label, labelRect);
  m_labelledFields.emplace_back(label, edit);
  return edit;
}

// The box is registered under its own text without a colon. It is at least 90 pixels wide and
// grows for a longer translation, which could otherwise be cut.
QCheckBox* ItemEditor::AddCheckBox(QWidget* parent, const QString& text, QPoint at) {
  auto* box = new QCheckBox(text, parent);
  box->setGeometry(at.x(), at.y(), std::max(90, box->sizeHint().width()), 19);
  m_labelledFields.emplace_back(text, box);
  return box;
}

QGroupBox* ItemEditor::AddGroup(QWidget* parent, const QString& title, QRect rect) {
  auto* group = new QGroupBox(title, parent);
  group->setGeometry(rect);
  return group;
}

void ItemEditor::CreateWidgets() {
  // The item choice lies on the window, above the group box, beside its "Item:" label.
  m_itemChoice = MakeChoice(Client(), {104, 89}, 250, 150);

  QGroupBox* stats = m_stats = AddGroup(Tab(), tr("Item Stats:"), {5, 32, 575, 370});
  // This label sits in the group's coordinates but the item choice in those of Client(), so moving
  // the group means moving the choice by hand. The choice is not entered in m_labelledFields:
  // Label() finds "Item:", Field() does not.
  AddLabel(stats, tr("Item:"), {5, 17, 90, 19});
  m_name = AddEdit(stats, ItemLabelText("name"), {100, 45, 200, 20}, {5, 46, 90, 19});
  m_effect = MakeChoice(stats, {99, 66}, 175, 150);
  AddLabel(stats, ItemLabelText("effect"), {5, 66, 90, 19});
  // A choice box does not pass through AddEdit, so it is registered for Field() by hand.
  m_labelledFields.emplace_back(ItemLabelText("effect"), m_effect);
  m_cost = AddEdit(stats, ItemLabelText("cost"), {100, 90, 100, 19}, {5, 90, 90, 19});
  m_type = AddEdit(stats, ItemLabelText("type"), {100, 111, 100, 19}, {5, 111, 90, 19});
  m_strength = AddEdit(stats, ItemLabelText("strength"), {100, 132, 100, 19}, {5, 132, 90, 19});
  m_extraPower = AddEdit(stats, ItemLabelText("extraPower"), {100, 153, 100, 19}, {5, 153, 90, 19});
  m_epIncrease = AddEdit(stats, ItemLabelText("epIncrease"), {100, 174, 100, 19}, {5, 174, 90, 19});
  m_specialProperty = AddEdit(stats, ItemLabelText("specialProperty"), {100, 195, 100, 19}, {5, 195, 90, 19});
  m_descAddress = AddEdit(stats, ItemLabelText("descAddress"), {100, 216, 100, 19}, {5, 216, 90, 19});

  QGroupBox* misc = AddGroup(stats, tr("Misc. options"), {395, 110, 100, 90});
  m_infiniteUse = AddCheckBox(misc, ItemLabel("infiniteUse"), {5, 20});
  m_permanent = AddCheckBox(misc, ItemLabel("permanent"), {5, 40});
  m_chicken = AddCheckBox(misc, ItemLabel("chicken"), {5, 60});

  QGroupBox* who = AddGroup(stats, tr("Who can use?"), {280, 110, 100, 110});
  m_ness = AddCheckBox(who, ItemLabel("ness"), {5, 20});
  m_paula = AddCheckBox(who, ItemLabel("paula"), {5, 40});
  m_jeff = AddCheckBox(who, ItemLabel("jeff"), {5, 60});
  m_poo = AddCheckBox(who, ItemLabel("poo"), {5, 80});

  MakeLongList(m_itemChoice);
  MakeLongList(m_effect);
  // Reading order: the item choice, the column of fields, then the two groups of
  // check boxes from left to right.
  SetTabOrder({m_itemChoice, m_name, m_effect, m_cost, m_type, m_strength, m_extraPower,
               m_epIncrease, m_specialProperty, m_descAddress, m_ness, m_paula, m_jeff, m_poo,
               m_infiniteUse, m_permanent, m_chicken});

  // This must come before ApplyButton() is used below.
  CreateApplyButton();
  // The item choice and the button float above the tab control.
  m_itemChoice->raise();
  ApplyButton()->raise();
}

// Compares with the translated text and returns the first exact match, so what finds a field
// depends on the language in use.
QWidget* ItemEditor::Field(const QString& labelText) const {
  for (const auto& [label, field] : m_labelledFields) {
    if (label == labelText) return field;
  }
  return nullptr;
}

QLabel* ItemEditor::Label(const QString& labelText) const {
  for (QLabel* label : m_labels) {
    if (label->text() == labelText) return label;
  }
  return nullptr;
}

// Names are in the game's own encoding and become UTF-8 before they become a QString.
QStringList ItemEditor::RecordChoiceTexts() const {
  QStringList texts;
  for (const std::string& text : ItemChoiceTexts(m_context.workspace.items)) {
    texts << FromUtf8(GameTextToUtf8(text));
  }
  return texts;
}

void ItemEditor::ShowRecord(int position) {
  const ItemTable& items = m_context.workspace.items;
  std::optional<std::uint32_t> storedEffect;
  // A position outside the list leaves storedEffect empty and keeps the array from being read out
  // of range.
  if (position >= 0 && position < kItemCount) storedEffect = items[static_cast<std::size_t>(position)].effect;
  ShowForm(tobrel::ShowItem(items, position), storedEffect);
}

void ItemEditor::ShowForm(const ItemForm& form, std::optional<std::uint32_t> storedEffect) {
  ShowFieldText(m_name, form.name);
  m_type->setText(FromUtf8(form.type));
  m_cost->setText(FromUtf8(form.cost));
  // An effect beyond the action list shows as itself, with no entry selected.
  ShowChoice(m_effect, form.effect, storedEffect);
  m_strength->setText(FromUtf8(form.strength));
  m_epIncrease->setText(FromUtf8(form.epIncrease));
  m_extraPower->setText(FromUtf8(form.extraPower));
  m_specialProperty->setText(FromUtf8(form.specialProperty));
  m_descAddress->setText(FromUtf8(form.descAddress));
  m_infiniteUse->setChecked(form.infiniteUse);
  m_permanent->setChecked(form.permanent);
  m_chicken->setChecked(form.chicken);
  m_poo->setChecked(form.poo);
  m_jeff->setChecked(form.jeff);
  m_paula->setChecked(form.paula);
  m_ness->setChecked(form.ness);
}

// The counterpart of ShowForm: a new form field needs a line in both, or ShowsUnappliedEdits
// compares a value that the controls never held. Text goes over as typed, unchecked. With no
// effect entry selected, currentIndex() is -1, and the form carries that.
ItemForm ItemEditor::ReadForm() const {
  ItemForm form;
  form.name = ToUtf8(m_name->text());
  form.cost = ToUtf8(m_cost->text());
  form.type = ToUtf8(m_type->text());
  form.effect = m_effect->currentIndex();
  form.strength = ToUtf8(m_strength->text());
  form.extraPower = ToUtf8(m_extraPower->text());
  form.epIncrease = ToUtf8(m_epIncrease->text());
  form.specialProperty = ToUtf8(m_specialProperty->text());
  form.descAddress = ToUtf8(m_descAddress->text());
  form.infiniteUse = m_infiniteUse->isChecked();
  form.permanent = m_permanent->isChecked();
  form.chicken = m_chicken->isChecked();
  form.poo = m_poo->isChecked();
  form.jeff = m_jeff->isChecked();
  form.paula = m_paula->isChecked();
  form.ness = m_ness->isChecked();
  return form;
}

// The form is read once, before the edit, so the notes can compare what the user typed with what
// the table holds afterwards. They look at `shown`, the position the edit returned, not at
// `position`. A negative result skips the notes and goes to the caller unchanged.
int ItemEditor::ApplyRecord(int position) {
  Workspace& workspace = m_context.workspace;
  const ItemForm form = ReadForm();
  const int shown = ApplyItemEdit(workspace, position, form, m_context.feedback);
  if (shown >= 0) {
    std::vector<LabelledNote> notes;
    AddStoredValueNotes(notes, ItemFieldSpecs(), ItemFormFields(form),
                        ShownItemFields(workspace.items, shown), ItemLabel);
    ShowStoredValueNotes(m_context, notes);
  }
  return shown;
}

std::vector<int> ItemEditor::FindRecords(const std::string& searchText) const {
  return FindItems(m_context.workspace.items, searchText);
}

int ItemEditor::ChangeRecordOrder(ListOrder order, int shownPosition) {
  Workspace& workspace = m_context.workspace;
  return ChangeItemListOrder(workspace.items, workspace.itemListOrder, order, shownPosition, m_context.feedback);
}

QMenu* ItemEditor::ViewMenu() const { return m_context.editorMenus->ItemViewMenu(); }

std::array<ViewMenuEntry, 3> ItemEditor::ViewMenuEntries(ListOrder order) const {
  return ItemViewMenuEntries(order);
}

bool ItemEditor::DumpRecords(const std::string& path) {
  return DumpItems(m_context.workspace.items, path, GuardOutputs(m_context.workspace, {}), m_context.feedback);
}

// Gives -1 outside the list, so position 0 and kItemCount - 1 are the outermost that reach the
// table.
int ItemEditor::IndexAt(int position) const {
  if (position < 0 || position >= kItemCount) return -1;
  return m_context.workspace.items[static_cast<std::size_t>(position)].index;
}

QString ItemEditor::RecordNameAt(int position) const {
  if (position < 0 || position >= kItemCount) return {};
  return FromUtf8(GameTextToUtf8(m_context.workspace.items[static_cast<std::size_t>(position)].name));
}

int ItemEditor::PositionOf(int index) const { return ItemPositionOfIndex(m_context.workspace.items, index); }

// No changed flag is kept: the controls are read afresh and compared with a form built from the
// table. An edit that the user types back by hand therefore no longer counts. `position` must be
// the item on show, or two different items are compared.
bool ItemEditor::ShowsUnappliedEdits(int position) const {
  return ReadForm() != tobrel::ShowItem(m_context.workspace.items, position);
}

// Refers to the workspace's own field, so a position written through it outlives this window.
int& ItemEditor::RememberedPosition() { return m_context.workspace.itemListPosition; }

}  // namespace tobrel::gui
