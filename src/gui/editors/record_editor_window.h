#pragma once

#include <QStringList>

#include <array>
#include <string>
#include <vector>

#include "core/text/list_order.h"
#include "gui/editors/editor_menus.h"
#include "gui/editors/editor_window.h"
#include "gui/editors/search_dialog.h"

class QComboBox;
class QMenu;

namespace tobrel::gui {

// An editor of one record of a sorted table (the enemy and the item editor): a record
// choice above the fields, Apply Changes that writes the shown record and shows it
// again in its new place, Find, the three list orders and Dump To Text. The subclass
// says what its table is; the course of each command is here.
class RecordEditorWindow : public EditorWindow {
  Q_OBJECT

 public:
  RecordEditorWindow(AppContext& context, EditorFrameSpec spec, QWidget* parent);

  QComboBox* RecordChoice() const { return m_recordChoice; }

  // Another window (a table window) changed the tables: shows the record it showed, by
  // its index, as stored now, with every list filled anew.
  void ShowTablesAgain() { ShowAfterReplay(m_shownIndex); }
  // Before another window changes the tables: the question about edits not applied,
  // as before closing; false when the user chose to stay with them.
  bool MayGiveWayToChange() { return MayLeaveRecord(); }

 protected:
  // Takes the record choice the subclass made, connects it, fills it and shows the
  // remembered list position. Call at the end of the subclass's constructor.
  void StartWithRecordChoice(QComboBox* choice);
  void FillRecordChoice();
  void SelectAndShow(int position);

  // What the subclass tells about its table.
  virtual QStringList RecordChoiceTexts() const = 0;
  virtual void ShowRecord(int position) = 0;
  // Writes the fields into the record at `position`; its position afterwards, or -1.
  virtual int ApplyRecord(int position) = 0;
  virtual std::vector<int> FindRecords(const std::string& searchText) const = 0;
  virtual int ChangeRecordOrder(ListOrder order, int shownPosition) = 0;
  virtual QMenu* ViewMenu() const = 0;
  virtual std::array<ViewMenuEntry, 3> ViewMenuEntries(ListOrder order) const = 0;
  // Writes the text report to `path`; false (the user told why) when it wasn't.
  virtual bool DumpRecords(const std::string& path) = 0;
  virtual int& RememberedPosition() = 0;
  virtual SearchKind FindKind() const = 0;
  virtual QString FindNextQuestion() const = 0;
  // The `index` of the record at list `position`, and the list position of record `index`.
  virtual int IndexAt(int position) const = 0;
  // The name of the record at a list position, as the program shows it.
  virtual QString RecordNameAt(int position) const = 0;
  virtual int PositionOf(int index) const = 0;
  // Lists of names besides the record choice, filled again after Undo and Redo.
  virtual void RefillNameLists() {}
  // Whether the fields differ from the record at `position` they show.
  virtual bool ShowsUnappliedEdits(int position) const = 0;

  int ShownRecordIndex() const override;
  void ShowAfterReplay(int index) override;
  bool MayDropShownValues() override { return MayLeaveRecord(); }

 private:
  // Before the shown record gives way (another record, another order, Find, the end of
  // the editor): when its fields hold edits, asks "Apply the changes to NAME first?"
  // and applies them on Apply. False when the user chose to stay on the record, whose
  // edits are then kept.
  bool MayLeaveRecord();
  void OnRecordSelected(int position);
  void OnApply() override;
  void OnFind() override;
  void OnListOrder(ListOrder order) override;
  void OnDumpToText() override;

  QComboBox* m_recordChoice = nullptr;
  // The list position whose record the fields show; the choice moves before a pick
  // is handled.
  int m_shownPosition = -1;
  // The index of that record, which stays with it when another window moves it.
  int m_shownIndex = -1;
};

}  // namespace tobrel::gui
