/*
 * Edits a fixed set of names at once in a modal window. Fill copies the workspace's names into the
 * fields and ReadForm collects them again, field i standing for name i in both directions; a
 * difference from the stored names means unapplied edits. MakeColumnHeader builds a header with no
 * table under it, and the apply step takes its section title as the label for notes.
 */
#include "gui/editors/psi_names_editor.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabWidget>

#include "core/session/edit_steps.h"
#include "core/session/workspace.h"
#include "core/text/escaped_text.h"
#include "gui/editors/stored_value_notes.h"
#include "gui/widgets/form_widgets.h"

namespace tobrel::gui {

void RunPsiNamesEditor(AppContext& context, QWidget* parent) {
  PsiNamesEditor editor(context, parent);
  editor.exec();
}

QHeaderView* MakeColumnHeader(QWidget* parent, const QStringList& titles,
                              const std::vector<int>& widths, QRect rect) {
  auto* header = new QHeaderView(Qt::Horizontal, parent);
  // A header without a view still needs a model for its section titles.
  auto* model = new QStandardItemModel(0, static_cast<int>(titles.size()), header);
  model->setHorizontalHeaderLabels(titles);
  // Sections exist only once the model with its columns is set, so the widths must come after
  // this. The header doesn't own its model; parenting the model to it above is what frees it.
  header->setModel(model);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  // Keeps the given widths: the 200 pixel section of the PSI header leaves 199 of its 399 pixels
  // empty.
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(0);
  for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
    header->resizeSection(column, widths[static_cast<std::size_t>(column)]);
  }
  header->setGeometry(rect);
  return header;
}

PsiNamesEditor::PsiNamesEditor(AppContext& context, QWidget* parent)
    : EditorWindow(context, PsiNamesEditorFrame(), parent) {
  CreateWidgets();
  Fill();
  // Another tool moved the names: the title says so (they are read where they went).
  if (context.workspace.rom.locations.psiNames.place != TablePlace::Fixed) {
    setWindowTitle(windowTitle() + tr(" (moved by another tool)"));
  }
}

void PsiNamesEditor::CreateWidgets() {
  m_header = MakeColumnHeader(Client(), {tr("PSI Name")}, {200}, {105, 100, 399, 18});

  m_names = new QGroupBox(tr("Names:"), Tab());
  m_names->setGeometry(5, 32, 575, 370);
  // Names 0 to 7 down the left column, 8 to 15 down the right one.
  for (int i = 0; i < kPsiNameCount; ++i) {
    // Name 9 lands at x 299, y 45 + 19 * 1 = 64. Steps of 199 and 19 for fields of 200 by 20 make
    // neighbours overlap by one pixel.
    const int x = i < 8 ? 100 : 299;
    const int y = 45 + 19 * (i % 8);
    auto* field = new QLineEdit(m_names);
    field->setGeometry(x, y, 200, 20);
    m_nameFields[static_cast<std::size_t>(i)] = field;
  }

  CreateApplyButton();
}

void PsiNamesEditor::Fill() {
  const PsiNamesForm form = ShowPsiNames(m_context.workspace.psiNames);
  for (std::size_t i = 0; i < form.names.size(); ++i) {
    ShowFieldText(m_nameFields[i], form.names[i]);
  }
}

PsiNamesForm PsiNamesEditor::ReadForm() const {
  PsiNamesForm form;
  for (std::size_t i = 0; i < form.names.size(); ++i) {
    form.names[i] = m_nameFields[i]->text().toStdString();
  }
  return form;
}

bool PsiNamesEditor::MayDropShownValues() {
  return MayLeaveEdits(ReadForm() != ShowPsiNames(m_context.workspace.psiNames), tr("the PSI names"));
}

void PsiNamesEditor::OnApply() {
  const PsiNamesForm form = ReadForm();
  // Notes are made only after a successful apply, because they set the typed names against the
  // stored ones. Fill runs either way.
  if (ApplyPsiNamesEdit(m_context.workspace, form, m_context.feedback)) {
    std::vector<LabelledNote> notes;
    for (std::size_t i = 0; i < form.names.size(); ++i) {
      // Every note gets the header's title, whichever of the names it is about.
      AddStoredValueNotes(notes, PsiNameFieldSpecs(), {EscapeText(form.names[i])},
                          ShownPsiNameFields(m_context.workspace.psiNames, static_cast<int>(i)),
                          [this](std::string_view) { return m_header->model()->headerData(0, Qt::Horizontal).toString(); });
    }
    ShowStoredValueNotes(m_context, notes);
  }
  Fill();
}

}  // namespace tobrel::gui
