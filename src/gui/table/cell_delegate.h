#pragma once

#include <QStyledItemDelegate>

namespace tobrel {
struct Workspace;
}

namespace tobrel::gui {

class TableModel;

// Edits a grid cell with the editor's own kind of widget: a line edit that takes only
// what the field stores as typed (a text within its length and the characters game
// text holds, a whole number within the field's limits, an address), a drop-down list
// for a choice and an argument (filled as the editor fills them; the outside picture
// with its pictures), and nothing for a check box, which the cell toggles itself.
// Enter commits; what is committed goes to the model as the text `show` prints.
class CellDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  CellDelegate(Workspace& workspace, const TableModel& model, const QFont& smallFont,
               QObject* parent = nullptr);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

  // Why an open cell editor's text can't be written, as `hp: "99999" is not a whole
  // number from 0 to 65535`; empty when it can (or `editor` is no text cell).
  QString RefusalOf(const QWidget* editor) const;

 signals:
  // Enter, or leaving the cell, met a text the field can't take: the editor stays open
  // with it, nothing is written, and this says why.
  void valueRefused(const QString& message);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The model's index of a cell the view names in its own (sorted) terms.
  QModelIndex SourceIndex(const QModelIndex& index) const;

  Workspace& m_workspace;
  const TableModel& m_model;
  QFont m_smallFont;
};

}  // namespace tobrel::gui
