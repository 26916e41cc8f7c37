/*
 * Builds an Edit menu whose two items start disabled, then rewrites their texts and states from
 * the edit history when asked. Nothing here watches the history, so callers refresh the menu after
 * it changes.
 */
#include "gui/edit_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QObject>

#include "core/door/edit_history.h"

namespace tobrel::gui {

QMenu* MakeEditMenu(QWidget* parent) {
  auto* menu = new QMenu(QObject::tr("&Edit"), parent);
  QAction* undo = menu->addAction(QObject::tr("&Undo"));
  undo->setData(kUndoCommandId);
  undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  QAction* redo = menu->addAction(QObject::tr("&Redo"));
  redo->setData(kRedoCommandId);
  redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  undo->setEnabled(false);
  redo->setEnabled(false);
  return menu;
}

QString MenuShown(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

QString MenuItemText(const QString& prefix, const std::string& label) {
  // The prefix keeps its "&" as the mnemonic and just the label is escaped: "&Undo" and "R&D" give
  // "&Undo R&&D".
  if (label.empty()) return prefix;
  return prefix + QLatin1Char(' ') + MenuShown(QString::fromStdString(label));
}

void ShowHistoryInEditMenu(QMenu* editMenu, const EditHistory& history) {
  const QList<QAction*> actions = editMenu->actions();
  // Items are found by position, so Undo has to stay first and Redo second.
  if (actions.size() < 2) return;
  actions[0]->setText(MenuItemText(QObject::tr("&Undo"), history.UndoLabel()));
  actions[0]->setEnabled(history.CanUndo());
  actions[1]->setText(MenuItemText(QObject::tr("&Redo"), history.RedoLabel()));
  actions[1]->setEnabled(history.CanRedo());
}

}  // namespace tobrel::gui
