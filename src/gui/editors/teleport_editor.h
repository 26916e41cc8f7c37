#pragma once

#include <array>

#include "gui/app_context.h"
#include "gui/editors/editor_window.h"
#include "core/misc/teleports_form.h"

class QGroupBox;
class QHeaderView;
class QLineEdit;

namespace tobrel::gui {

// Opens the teleport editor as a modal window over `parent` and returns when it ends.
void RunTeleportEditor(AppContext& context, QWidget* parent);

// The window in which all 16 teleport destinations are edited at once: rows of name,
// X and Y fields under a header whose columns stay fixed over them. Apply Changes
// writes every row through the core's form and shows the table again.
class TeleportEditor final : public EditorWindow {
  Q_OBJECT

 public:
  TeleportEditor(AppContext& context, QWidget* parent);

  // The controls, for tests and the screenshots.
  QHeaderView* Header() const { return m_header; }
  QGroupBox* TeleportsGroup() const { return m_teleports; }
  QLineEdit* NameField(int row) const { return m_rows.at(static_cast<std::size_t>(row)).name; }
  QLineEdit* XField(int row) const { return m_rows.at(static_cast<std::size_t>(row)).x; }
  QLineEdit* YField(int row) const { return m_rows.at(static_cast<std::size_t>(row)).y; }

  // The fields as the core's form.
  TeleportsForm ReadForm() const;

 protected:
  void OnApply() override;
  bool MayDropShownValues() override;
  void ShowAfterReplay(int) override { Fill(); }
  std::vector<CsvTable> CsvTables() const override { return {CsvTable::Teleports}; }

 private:
  struct RowFields {
    QLineEdit* name = nullptr;
    QLineEdit* x = nullptr;
    QLineEdit* y = nullptr;
  };

  void CreateWidgets();
  void Fill();

  QGroupBox* m_teleports = nullptr;
  QHeaderView* m_header = nullptr;
  std::array<RowFields, kTeleportCount> m_rows{};
};

}  // namespace tobrel::gui
