#pragma once

#include <QRect>
#include <QStringList>

#include <array>
#include <string>
#include <vector>

#include "gui/app_context.h"
#include "gui/editors/editor_window.h"
#include "core/misc/psi_names_form.h"

class QGroupBox;
class QHeaderView;
class QLineEdit;

namespace tobrel::gui {

// Opens the PSI name editor as a modal window over `parent` and returns when it ends.
void RunPsiNamesEditor(AppContext& context, QWidget* parent);

// A header control of left-aligned columns of the given titles and widths, placed at
// `rect` of `parent` with nothing beneath it but the fields it names. Its sections
// are buttons; their dividers can be dragged.
QHeaderView* MakeColumnHeader(QWidget* parent, const QStringList& titles,
                              const std::vector<int>& widths, QRect rect);

// The window in which all 16 PSI names are edited at once: two columns of eight name
// fields under a "PSI Name" header. Apply Changes writes every name through the core's
// form and shows the table again.
class PsiNamesEditor final : public EditorWindow {
  Q_OBJECT

 public:
  PsiNamesEditor(AppContext& context, QWidget* parent);

  // The controls, for tests and the screenshots.
  QHeaderView* Header() const { return m_header; }
  QGroupBox* NamesGroup() const { return m_names; }
  QLineEdit* NameField(int i) const { return m_nameFields.at(static_cast<std::size_t>(i)); }

  // The fields as the core's form.
  PsiNamesForm ReadForm() const;

 protected:
  void OnApply() override;
  bool MayDropShownValues() override;
  void ShowAfterReplay(int) override { Fill(); }
  std::vector<CsvTable> CsvTables() const override { return {CsvTable::Psi}; }

 private:
  void CreateWidgets();
  void Fill();

  QHeaderView* m_header = nullptr;
  QGroupBox* m_names = nullptr;
  std::array<QLineEdit*, kPsiNameCount> m_nameFields{};
};

}  // namespace tobrel::gui
