#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tobrel::gui {

// Which names the search dialog offers to search.
enum class SearchKind { EnemyNames, ItemNames };

// The small "Search" dialog of Find: a label, an edit field that starts empty and takes
// no more text than it shows, OK (the default button) and Cancel. exec() gives 1 for
// OK and 0 for Cancel, Escape or the close box.
class SearchDialog final : public QDialog {
  Q_OBJECT

 public:
  // The field keeps at most this many characters for the search.
  static constexpr int kMaxSearchChars = 24;

  explicit SearchDialog(SearchKind kind, QWidget* parent = nullptr);

  // The accepted text: the field's first 24 characters.
  QString SearchText() const;

  QLineEdit* Field() const { return m_field; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }

 private:
  void CreateWidgets(SearchKind kind);
  void ConnectWidgets();

  QLabel* m_label = nullptr;
  QLineEdit* m_field = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};

}  // namespace tobrel::gui
