#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>

#include "gui/app_context.h"

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;

namespace tobrel::gui {

// The help: the bundled HTML pages in a browser, with a contents list and a keyword
// index beside them.
class HelpWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows the page `page` (e.g. "ips.html", "ips.html#anchor").
  void ShowPage(const QString& page);
  QUrl CurrentPage() const;
  QTabWidget* Sidebar() const { return m_sidebar; }

 private:
  void CreateWidgets();
  void ConnectWidgets();
  void OnIndexFilterChanged(const QString& text);

  QTabWidget* m_sidebar = nullptr;
  QTreeWidget* m_contents = nullptr;
  QLineEdit* m_indexFilter = nullptr;
  QListWidget* m_index = nullptr;
  QTextBrowser* m_browser = nullptr;
};

// Help as the program gives it: the help window on its contents page. The pages are
// built into the program, so nothing else is opened.
class DesktopHelpLauncher final : public HelpLauncher {
 public:
  DesktopHelpLauncher();
  ~DesktopHelpLauncher() override;

  void ShowHelp(QWidget* parent, const QString& page = {}) override;
  HelpWindow* Window() const { return m_window.get(); }

 private:
  std::unique_ptr<HelpWindow> m_window;
};

}  // namespace tobrel::gui
