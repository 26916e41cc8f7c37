// A Qt plugin that times a Qt program's start from inside, without a line of the program
// changed: Qt loads it when QT_QPA_GENERIC_PLUGINS names "tobrelstartprobe" (with
// QT_PLUGIN_PATH pointing at the folder above generic/). It clicks a frameless dialog
// shown before the main window (a splash screen) once it is painted, notes the moment
// the main window is first painted and the processor time until then (and whether Qt
// Multimedia is loaded by then), waits for the program to go idle and notes its memory. With TOBREL_PROBE_OPEN it then double-clicks
// the tree item of that text TOBREL_PROBE_OPENS times, closing the dialog each opens
// once it is painted, and notes the memory on the way. The notes go to the file named
// by TOBREL_PROBE_REPORT as "name value" lines, and the program ends at once.
#include <QApplication>
#include <QDialog>
#include <QGenericPlugin>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

std::int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double CpuMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& time) { return time.tv_sec * 1000.0 + time.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The resident memory now, from /proc/self/status.
long ResidentKiB() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::atol(line + 6);
  }
  std::fclose(status);
  return kib;
}

// Whether a library whose file name holds `name` is mapped into the process now.
bool LibraryLoaded(const char* name) {
  std::FILE* maps = std::fopen("/proc/self/maps", "r");
  if (maps == nullptr) return false;
  char line[1024];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, maps) != nullptr) {
    found = std::strstr(line, name) != nullptr;
  }
  std::fclose(maps);
  return found;
}

int EnvironmentNumber(const char* name, int fallback) {
  const QByteArray value = qgetenv(name);
  return value.isEmpty() ? fallback : value.toInt();
}

class StartProbe final : public QObject {
 public:
  StartProbe() {
    m_report = qgetenv("TOBREL_PROBE_REPORT").toStdString();
    m_openText = QString::fromUtf8(qgetenv("TOBREL_PROBE_OPEN"));
    m_opensWanted = EnvironmentNumber("TOBREL_PROBE_OPENS", 0);
    m_idleMs = EnvironmentNumber("TOBREL_PROBE_IDLE_MS", 500);
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) return false;
    // A window counts as painted when it or any widget in it is: a window its children
    // cover whole gets no paint of its own.
    QWidget* window = widget->window();
    auto* dialog = qobject_cast<QDialog*>(window);
    if (event->type() == QEvent::Show && widget == window && m_shownAt != 0 && dialog != nullptr) {
      m_openDialog = window;
    }
    if (event->type() != QEvent::Paint) return false;
    if (m_shownAt == 0 && dialog != nullptr && !m_clickedSplash &&
        window->windowFlags().testFlag(Qt::FramelessWindowHint)) {
      m_clickedSplash = true;
      QTimer::singleShot(0, window, [window] { Click(window); });
    } else if (m_shownAt == 0 && qobject_cast<QMainWindow*>(window) != nullptr) {
      m_shownAt = -1;
      // After the whole window has been painted and shown.
      QTimer::singleShot(0, this, [this, window] { MainWindowShown(window); });
    } else if (dialog != nullptr && window == m_openDialog) {
      m_openDialog = nullptr;
      m_dialogClass = dialog->metaObject()->className();
      ++m_dialogsSeen;
      // Closed as its close box closes it: some dialogs refuse Escape.
      QTimer::singleShot(0, dialog, [dialog] { dialog->close(); });
    }
    return false;
  }

 private:
  static void Click(QWidget* widget) {
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
  }

  void MainWindowShown(QWidget* window) {
    m_shownAt = MonotonicNanoseconds();
    Note("shown_ns", std::to_string(m_shownAt));
    Note("shown_cpu_ms", std::to_string(CpuMilliseconds()));
    Note("multimedia_at_shown", LibraryLoaded("libQt6Multimedia") ? "1" : "0");
    QTimer::singleShot(m_idleMs, this, [this, window] {
      Note("idle_rss_kib", std::to_string(ResidentKiB()));
      Note("multimedia_at_idle", LibraryLoaded("libQt6Multimedia") ? "1" : "0");
      if (m_opensWanted > 0) {
        OpenNext(window);
      } else {
        Finish();
      }
    });
  }

  void OpenNext(QWidget* window) {
    auto* tree = window->findChild<QTreeWidget*>();
    const QList<QTreeWidgetItem*> items =
        tree != nullptr ? tree->findItems(m_openText, Qt::MatchExactly | Qt::MatchRecursive)
                        : QList<QTreeWidgetItem*>();
    if (items.isEmpty()) {
      Note("error", "no tree item to open");
      Finish();
      return;
    }
    // The editor runs its own event loop: this returns once it is closed.
    emit tree->itemDoubleClicked(items.front(), 0);
    ++m_opens;
    if (m_opens == 1 || m_opens == 10 || m_opens == 100 || m_opens == m_opensWanted) {
      Note("rss_after_" + std::to_string(m_opens) + "_kib", std::to_string(ResidentKiB()));
    }
    if (m_opens < m_opensWanted) {
      QTimer::singleShot(0, this, [this, window] { OpenNext(window); });
    } else {
      Note("dialogs", std::to_string(m_dialogsSeen));
      Note("dialog_class", m_dialogClass);
      Finish();
    }
  }

  void Note(const std::string& name, const std::string& value) {
    m_notes.emplace_back(name, value);
  }

  void Finish() {
    if (std::FILE* file = std::fopen(m_report.c_str(), "w")) {
      for (const auto& [name, value] : m_notes)
        std::fprintf(file, "%s %s\n", name.c_str(), value.c_str());
      std::fclose(file);
    }
    // Nothing of the program's own ending is measured.
    ::_exit(0);
  }

  std::string m_report;
  QString m_openText;
  int m_opensWanted = 0;
  int m_idleMs = 500;
  std::int64_t m_shownAt = 0;
  bool m_clickedSplash = false;
  QWidget* m_openDialog = nullptr;
  int m_opens = 0;
  int m_dialogsSeen = 0;
  std::string m_dialogClass;
  std::vector<std::pair<std::string, std::string>> m_notes;
};

}  // namespace

class StartProbePlugin final : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "start_probe.json")

 public:
  QObject* create(const QString&, const QString&) override { return new StartProbe; }
};

#include "start_probe.moc"
