/*
 * Runs the commands shared by editors of sorted tables, calling the subclass's virtual methods for
 * the table itself. A position is a place in the sorted choice and can change with names and
 * order, while an index stays with its record, so a pick or a replay finds its record again
 * through PositionOf. SelectAndShow sets the choice, the fields and both shown members together. A
 * pick, Find and a new order ask MayLeaveRecord first.
 */
#include "gui/editors/record_editor_window.h"

#include <QComboBox>
#include <QFile>

#include <algorithm>

#include "gui/status_notes.h"
#include "gui/output_names.h"

namespace tobrel::gui {

RecordEditorWindow::RecordEditorWindow(AppContext& context, EditorFrameSpec spec, QWidget* parent)
    : EditorWindow(context, std::move(spec), parent) {}

// Calls the subclass's pure virtual methods, which can't be reached while this class's own
// constructor runs.
void RecordEditorWindow::StartWithRecordChoice(QComboBox* choice) {
  m_recordChoice = choice;
  // Above every page, away from the pages' own "Enemy:" labels.
  if (choice->accessibleName().isEmpty()) {
    choice->setAccessibleName(Spec().menuBar == EditorMenuBar::Item ? tr("Item") : tr("Enemy"));
  }
  connect(m_recordChoice, &QComboBox::activated, this,
          [this](int position) { OnRecordSelected(position); });
  FillRecordChoice();
  SelectAndShow(RememberedPosition());
}

void RecordEditorWindow::FillRecordChoice() {
  m_recordChoice->clear();
  m_recordChoice->addItems(RecordChoiceTexts());
}

void RecordEditorWindow::SelectAndShow(int position) {
  // The position may be -1 after a replay; then the choice is cleared, and ShowRecord and IndexAt
  // have to accept it.
  m_recordChoice->setCurrentIndex(position);
  ShowRecord(position);
  m_shownPosition = position;
  m_shownIndex = IndexAt(position);
}

void RecordEditorWindow::OnRecordSelected(int position) {
  if (position < 0) return;
  // Applying first may move records in the list: the pick is of a record, not a place.
  const int picked = IndexAt(position);
  // MayLeaveRecord counts edits only while the choice stands at the shown position; left on the
  // pick, it would let them go without asking.
  m_recordChoice->setCurrentIndex(m_shownPosition);
  if (!MayLeaveRecord()) return;
  // If the pick was position 7 and the apply moved the shown record from 3 to 9, the picked record
  // is now at 6.
  position = PositionOf(picked);
  if (position < 0) return;
  SelectAndShow(position);
  RememberedPosition() = position;
  ClearStatus();
}

bool RecordEditorWindow::MayLeaveRecord() {
  const int position = m_shownPosition;
  const bool edited =
      position >= 0 && position == m_recordChoice->currentIndex() && ShowsUnappliedEdits(position);
  return MayLeaveEdits(edited, edited ? RecordNameAt(position) : QString());
}

void RecordEditorWindow::OnApply() {
  const int position = m_recordChoice->currentIndex();
  if (position < 0) return;
  const int shown = ApplyRecord(position);
  if (shown < 0) return;
  FillRecordChoice();
  SelectAndShow(shown);
}

int RecordEditorWindow::ShownRecordIndex() const {
  const int position = m_recordChoice->currentIndex();
  return position < 0 ? -1 : IndexAt(position);
}

void RecordEditorWindow::ShowAfterReplay(int index) {
  // Undo may have renamed records and so moved them in the list.
  RefillNameLists();
  FillRecordChoice();
  const int position = index < 0 ? -1 : PositionOf(index);
  SelectAndShow(position);
  if (position >= 0) RememberedPosition() = position;
}

void RecordEditorWindow::OnFind() {
  if (!MayLeaveRecord()) return;
  RunFind(
      FindKind(), FindNextQuestion(),
      [this](const std::string& text) { return FindRecords(text); },
      [this](int position) { SelectAndShow(position); });
}

void RecordEditorWindow::OnListOrder(ListOrder order) {
  if (!MayLeaveRecord()) return;
  // Takes a position in the old order and gives the one to show in the new, so the choice is
  // refilled only after it.
  const int shown = ChangeRecordOrder(order, m_recordChoice->currentIndex());
  FillRecordChoice();
  if (m_context.editorMenus != nullptr) {
    std::array<ViewMenuItem, 3> items;
    const auto entries = ViewMenuEntries(order);
    for (std::size_t i = 0; i < items.size(); ++i) {
      const QString text = QString::fromUtf8(entries[i].text.data(), static_cast<qsizetype>(entries[i].text.size()));
      items[i] = {entries[i].commandId, text, entries[i].checked};
    }
    EditorMenus::SetOrderItems(ViewMenu(), items);
  }
  if (shown >= 0) SelectAndShow(shown);
}

void RecordEditorWindow::OnDumpToText() {
  const QString path =
      m_context.fileDialogs.Save(this, FileDialogKind::Text, LoadedRomFolder(m_context.workspace));
  if (path.isEmpty()) return;
  // DumpRecords takes a byte path, so the name is put in the encoding the platform uses for file
  // names.
  if (DumpRecords(QFile::encodeName(path).toStdString())) NoteWrittenFile(m_context, path);
}

}  // namespace tobrel::gui
