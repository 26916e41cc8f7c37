#pragma once

#include <QApplication>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <string>

namespace tobrel::testing {

// A UTF-8 text of the core as Qt shows it.
inline QString Q(const std::string& text) { return QString::fromStdString(text); }

#ifdef TOBREL_SCREENSHOT_DIR
// Where a test saves a picture of a window, the folder made first.
inline QString ScreenshotPath(const QString& name) {
  QDir().mkpath(QStringLiteral(TOBREL_SCREENSHOT_DIR));
  return QStringLiteral(TOBREL_SCREENSHOT_DIR "/") + name;
}
#endif

// Runs `action` on the next modal window that opens, from inside its event loop. It
// stops looking when it goes out of scope, so a test that fails early leaves nothing
// behind that could act on a later test's window.
class OnNextModal {
 public:
  explicit OnNextModal(std::function<void(QWidget*)> action) : m_action(std::move(action)) {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        m_timer.stop();
        m_action(modal);
      }
    });
    m_timer.start();
  }

 private:
  std::function<void(QWidget*)> m_action;
  QTimer m_timer;
};

// A row's columns joined with " | ", its children indented below it.
inline void DescribeTreeItem(QTreeWidgetItem* item, int depth, QStringList& lines) {
  QStringList columns;
  for (int c = 0; c < item->columnCount(); ++c) columns << item->text(c);
  while (!columns.isEmpty() && columns.back().isEmpty()) columns.removeLast();
  lines << QString(depth * 2, ' ') + columns.join(" | ");
  for (int i = 0; i < item->childCount(); ++i) DescribeTreeItem(item->child(i), depth + 1, lines);
}

// Every row of a tree as DescribeTreeItem gives it, top to bottom.
inline QStringList DescribeTree(QTreeWidget* tree) {
  QStringList lines;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) DescribeTreeItem(tree->topLevelItem(i), 0, lines);
  return lines;
}

}  // namespace tobrel::testing
