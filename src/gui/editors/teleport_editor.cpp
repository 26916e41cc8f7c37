/*
 * Shows the teleport table as a fixed grid of text fields and writes it back as a whole. The
 * workspace's table is the source: Fill copies it into the fields, ReadForm copies the fields out,
 * and the two forms are compared to find unapplied edits. Applying reads the form, stores it,
 * reports values that came out differently and fills the fields again. CreateWidgets has to run
 * before Fill, which writes through the field pointers.
 */
#include "gui/editors/teleport_editor.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>

#include "core/session/edit_steps.h"
#include "core/session/workspace.h"
#include "gui/editors/psi_names_editor.h"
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

}  // namespace

void RunTeleportEditor(AppContext& context, QWidget* parent) {
  TeleportEditor editor(context, parent);
  editor.exec();
}

TeleportEditor::TeleportEditor(AppContext& context, QWidget* parent)
    : EditorWindow(context, TeleportEditorFrame(), parent) {
  CreateWidgets();
  Fill();
}

void TeleportEditor::CreateWidgets() {
  m_teleports = new QGroupBox(tr("Teleports:"), Tab());
  m_teleports->setGeometry(5, 32, 575, 370);

  // The three widths add up to the header's own 326 pixels, and its left edge at 55 is that of the
  // name fields.
  m_header =
      MakeColumnHeader(Client(), {tr("Title"), tr("X"), tr("Y")}, {176, 75, 75}, {55, 95, 326, 18});
  // The columns stand over the fields, so their dividers must not move.
  m_header->setSectionResizeMode(QHeaderView::Fixed);

  // Row by row; the fields belong to the window, not to the group box.
  for (int i = 0; i < kTeleportCount; ++i) {
    // Rows are 19 apart but 20 high, so neighbours overlap by one pixel: row 0 covers 112 to 131
    // and row 1 starts at 131.
    const int y = 112 + 19 * i;
    RowFields& row = m_rows[static_cast<std::size_t>(i)];
    row.name = MakeField(Client(), {55, y, 176, 20});
    row.x = MakeField(Client(), {230, y, 76, 20});
    row.y = MakeField(Client(), {305, y, 76, 20});
  }

  CreateApplyButton();
}

void TeleportEditor::Fill() {
  const TeleportsForm form = ShowTeleports(m_context.workspace.teleports);
  for (std::size_t i = 0; i < form.rows.size(); ++i) {
    ShowFieldText(m_rows[i].name, form.rows[i].name);
    ShowFieldText(m_rows[i].x, form.rows[i].x);
    ShowFieldText(m_rows[i].y, form.rows[i].y);
  }
}

TeleportsForm TeleportEditor::ReadForm() const {
  TeleportsForm form;
  for (std::size_t i = 0; i < form.rows.size(); ++i) {
    form.rows[i] = {m_rows[i].name->text().toStdString(), m_rows[i].x->text().toStdString(),
                    m_rows[i].y->text().toStdString()};
  }
  return form;
}

bool TeleportEditor::MayDropShownValues() {
  return MayLeaveEdits(ReadForm() != ShowTeleports(m_context.workspace.teleports), tr("the teleports"));
}

void TeleportEditor::OnApply() {
  // Taken before the edit, since the typed texts are needed afterwards for the comparison with
  // what was stored.
  const TeleportsForm form = ReadForm();
  if (ApplyTeleportsEdit(m_context.workspace, form, m_context.feedback)) {
    // The fields are named by their column's title.
    auto label = [this](std::string_view key) {
      // A key other than "name" or "x" takes the Y column, so a new field needs its own case here.
      const int column = key == "name" ? 0 : key == "x" ? 1 : 2;
      return m_header->model()->headerData(column, Qt::Horizontal).toString();
    };
    std::vector<LabelledNote> notes;
    for (std::size_t i = 0; i < form.rows.size(); ++i) {
      const TeleportsForm::Row& row = form.rows[i];
      AddStoredValueNotes(notes, TeleportFieldSpecs(),
                          {EscapeText(row.name), EscapeText(row.x), EscapeText(row.y)},
                          ShownTeleportFields(m_context.workspace.teleports, static_cast<int>(i)),
                          label);
    }
    ShowStoredValueNotes(m_context, notes);
  }
  // Runs after a refused edit too, so the fields go back to what the table holds.
  Fill();
}

}  // namespace tobrel::gui
