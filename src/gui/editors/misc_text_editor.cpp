/*
 * Edits three lists of game texts in one modal window, with a single Apply for the entries
 * selected in all three. Show carries data from the workspace to the widgets through a
 * MiscTextForm and ReadForm carries it back, so comparing two such forms tells whether something
 * was typed. The positions in m_shown tie the fields to their entries: a pick is first undone in
 * the lists, then the question about edits is asked, and only then are the picked entries shown.
 */
#include "gui/editors/misc_text_editor.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <algorithm>

#include "core/session/edit_steps.h"
#include "core/session/workspace.h"
#include "gui/editors/psi_names_editor.h"
#include "core/rows/record_fields.h"
#include "core/text/escaped_text.h"
#include "gui/editors/stored_value_notes.h"
#include "gui/widgets/form_widgets.h"

namespace tobrel::gui {
namespace {

QLineEdit* MakeField(QWidget* parent, QRect rect) {
  auto* field = new QLineEdit(parent);
  field->setGeometry(rect);
  return field;
}

QGroupBox* MakeGroup(QWidget* parent, const QString& title, QRect rect) {
  auto* group = new QGroupBox(title, parent);
  group->setGeometry(rect);
  return group;
}

template <std::size_t N>
void FillList(QComboBox* list, const std::array<std::string, N>& texts) {
  list->clear();
  for (const std::string& text : texts) list->addItem(QString::fromStdString(text));
}

// Puts the list's own texts back into the form, so that a form read from the widgets is as
// complete as one made by ShowMiscText when the two are compared. A list with fewer than N items
// gives empty strings for the rest.
template <std::size_t N>
void ReadList(const QComboBox* list, std::array<std::string, N>& texts) {
  for (std::size_t i = 0; i < N; ++i) {
    texts[i] = list->itemText(static_cast<int>(i)).toStdString();
  }
}

}  // namespace

void RunMiscTextEditor(AppContext& context, QWidget* parent) {
  MiscTextEditor editor(context, parent);
  editor.exec();
}

MiscTextEditor::MiscTextEditor(AppContext& context, QWidget* parent)
    : EditorWindow(context, MiscTextEditorFrame(), parent) {
  CreateWidgets();
  ConnectWidgets();
  // The lists are still empty here, so they must be filled before position 0 can be selected.
  Show(0, 0, 0, true);
  // Another tool moved some battle menu texts: the title says so.
  for (const TableLocation& location : context.workspace.rom.locations.battleMenu) {
    if (location.place != TablePlace::Fixed) {
      setWindowTitle(windowTitle() + tr(" (moved by another tool)"));
      // One moved text is enough; without the break the note would be added to the title once for
      // each.
      break;
    }
  }
}

void MiscTextEditor::CreateWidgets() {
  QWidget* client = Client();
  QTabWidget* tab = Tab();

  m_miscText = MakeGroup(tab, tr("Misc. Text:"), {5, 32, 575, 370});

  m_phoneCaption = tr("Phone List:");
  m_ailmentCaption = tr("Ailment Names:");
  m_battleMenuCaption = tr("Battle Menu:");
  // Groups are placed in the tab's coordinates, lists and fields in the client's. Each list's y is
  // 59 more than its group's: 55 and 114, 150 and 209, 220 and 279. Moving a group means moving
  // its controls by the same amount.
  MakeGroup(tab, m_phoneCaption, {75, 55, 475, 90});
  m_phoneList = MakeChoice(client, {94, 114}, 210, 150);
  m_phoneName = MakeField(client, {320, 115, 160, 20});
  m_pointerLabel = new QLabel(tr("Pointer:"), client);
  m_pointerLabel->setGeometry(200, 141, 90, 19);
  m_pointerLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_pointer = MakeField(client, {320, 141, 160, 20});

  MakeGroup(tab, m_ailmentCaption, {75, 150, 475, 65});
  m_ailmentList = MakeChoice(client, {94, 209}, 210, 150);
  m_ailmentName = MakeField(client, {320, 210, 160, 20});

  MakeGroup(tab, m_battleMenuCaption, {75, 220, 475, 65});
  m_battleMenuList = MakeChoice(client, {94, 279}, 210, 150);
  m_battleMenuText = MakeField(client, {320, 280, 160, 20});

  // These have no label of their own; their group boxes say what they are.
  m_phoneList->setAccessibleName(tr("Phone list"));
  m_phoneName->setAccessibleName(tr("Phone name"));
  m_ailmentList->setAccessibleName(tr("Ailment names list"));
  m_ailmentName->setAccessibleName(tr("Ailment name"));
  m_battleMenuList->setAccessibleName(tr("Battle menu list"));
  m_battleMenuText->setAccessibleName(tr("Battle menu text"));

  CreateApplyButton();
}

void MiscTextEditor::ConnectWidgets() {
  for (QComboBox* list : {m_phoneList, m_ailmentList, m_battleMenuList}) {
    // Qt sends activated only for a user's choice, even of the entry already selected, and not for
    // setCurrentIndex, so the code below can move the lists without coming back here.
    connect(list, &QComboBox::activated, this, [this] { OnListPicked(); });
  }
}

void MiscTextEditor::Show(int phonePosition, int ailmentPosition, int battleMenuPosition,
                          bool fillLists) {
  const MiscTextForm form =
      ShowMiscText(m_context.workspace.phoneList, m_context.workspace.ailmentNames, m_context.workspace.battleMenu, phonePosition, ailmentPosition, battleMenuPosition);
  if (fillLists) {
    FillList(m_phoneList, form.phoneChoices);
    FillList(m_ailmentList, form.ailmentChoices);
    FillList(m_battleMenuList, form.battleMenuChoices);
  }
  m_phoneList->setCurrentIndex(form.phoneSelection);
  m_ailmentList->setCurrentIndex(form.ailmentSelection);
  m_battleMenuList->setCurrentIndex(form.battleMenuSelection);
  m_shown = {form.phoneSelection, form.ailmentSelection, form.battleMenuSelection};
  ShowFieldText(m_phoneName, form.phoneName);
  ShowFieldText(m_pointer, form.pointer);
  ShowFieldText(m_ailmentName, form.ailmentName);
  ShowFieldText(m_battleMenuText, form.battleMenuText);
}

void MiscTextEditor::OnListPicked() {
  // With entries 2, 0 and 0 shown, a pick of phone 5 gives picked = {5, 0, 0}; the phone list goes
  // back to 2 for the question, and Show then gets 5, 0 and 0.
  const std::array<int, 3> picked = {m_phoneList->currentIndex(), m_ailmentList->currentIndex(),
                                     m_battleMenuList->currentIndex()};
  // ReadForm takes the selections from the lists. Left on the new pick, they would pair the typed
  // text with the wrong entry, both in the comparison and in an apply.
  m_phoneList->setCurrentIndex(m_shown[0]);
  m_ailmentList->setCurrentIndex(m_shown[1]);
  m_battleMenuList->setCurrentIndex(m_shown[2]);
  if (!MayLeaveEntries()) return;
  Show(picked[0], picked[1], picked[2], false);
}

bool MiscTextEditor::MayLeaveEntries() {
  const Workspace& workspace = m_context.workspace;
  const MiscTextForm shown = ShowMiscText(workspace.phoneList, workspace.ailmentNames, workspace.battleMenu,
                                          m_shown[0], m_shown[1], m_shown[2]);
  return MayLeaveEdits(ReadForm() != shown, tr("the misc. text"));
}

MiscTextForm MiscTextEditor::ReadForm() const {
  MiscTextForm form;
  ReadList(m_phoneList, form.phoneChoices);
  ReadList(m_ailmentList, form.ailmentChoices);
  ReadList(m_battleMenuList, form.battleMenuChoices);
  form.phoneSelection = m_phoneList->currentIndex();
  form.ailmentSelection = m_ailmentList->currentIndex();
  form.battleMenuSelection = m_battleMenuList->currentIndex();
  form.phoneName = m_phoneName->text().toStdString();
  form.pointer = m_pointer->text().toStdString();
  form.ailmentName = m_ailmentName->text().toStdString();
  form.battleMenuText = m_battleMenuText->text().toStdString();
  return form;
}

void MiscTextEditor::ShowAfterReplay(int) {
  // The replayed index is not used, as one number can't give the positions of three lists. The
  // current positions are read before Show clears the lists.
  Show(m_phoneList->currentIndex(), m_ailmentList->currentIndex(), m_battleMenuList->currentIndex(),
       true);
}

void MiscTextEditor::OnApply() {
  const MiscTextForm form = ReadForm();
  // The notes compare the typed form with the workspace, so they have to wait until the edit is
  // stored. Show follows in either case and fills the fields from the workspace again.
  if (ApplyMiscTextEdit(m_context.workspace, form, m_context.feedback)) {
    NoteStoredValues(form);
  }
  Show(form.phoneSelection, form.ailmentSelection, form.battleMenuSelection, true);
}

void MiscTextEditor::NoteStoredValues(const MiscTextForm& form) {
  const Workspace& workspace = m_context.workspace;
  // Each field is named by the caption of its list, the pointer by its label.
  auto caption = [](const QString& text) { return QString(text).remove(QLatin1Char(':')); };
  std::vector<LabelledNote> notes;
  // A selection of -1 means that the list has no current entry, hence nothing to compare.
  if (form.phoneSelection >= 0) {
    AddStoredValueNotes(notes, PhoneFieldSpecs(),
                        {EscapeText(form.phoneName), EscapeText(form.pointer)},
                        ShownPhoneFields(workspace.phoneList, form.phoneSelection),
                        [&](std::string_view key) {
                          // The key "pointer" turns the label "Pointer:" into "Pointer"; any other
                          // key gives "Phone List".
                          return caption(key == "pointer" ? m_pointerLabel->text() : m_phoneCaption);
                        });
  }
  if (form.ailmentSelection >= 0) {
    AddStoredValueNotes(notes, ShortTextFieldSpecs(), {EscapeText(form.ailmentName)},
                        ShownAilmentFields(workspace.ailmentNames, form.ailmentSelection),
                        [&](std::string_view) { return caption(m_ailmentCaption); });
  }
  if (form.battleMenuSelection >= 0) {
    AddStoredValueNotes(notes, ShortTextFieldSpecs(), {EscapeText(form.battleMenuText)},
                        ShownBattleMenuFields(workspace.battleMenu, form.battleMenuSelection),
                        [&](std::string_view) { return caption(m_battleMenuCaption); });
  }
  ShowStoredValueNotes(m_context, notes);
}

}  // namespace tobrel::gui
