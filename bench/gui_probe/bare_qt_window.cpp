// The peer Tobrel's start is measured against: a bare Qt 6 main window with a tree, as
// small as a Qt program with a window can be.
#include <QApplication>
#include <QMainWindow>
#include <QTreeWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  auto* tree = new QTreeWidget(&window);
  tree->setHeaderHidden(true);
  auto* root = new QTreeWidgetItem(tree, QStringList(QStringLiteral("Root")));
  for (const char* name : {"Enemies", "Items", "PSI", "Text", "About", "Help"}) {
    new QTreeWidgetItem(root, QStringList(QString::fromLatin1(name)));
  }
  tree->expandAll();
  window.setCentralWidget(tree);
  window.resize(620, 420);
  window.show();
  return application.exec();
}
