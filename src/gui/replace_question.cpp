/*
 * Decides whether a job may write to a typed path, asking the user only when the path is not the
 * chosen one, passes the guard and already exists.
 */
#include "gui/replace_question.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include "gui/gui_feedback.h"

namespace tobrel::gui {

bool MayReplaceTypedOutput(AppContext& context, QWidget* parent, const QString& path,
                           const OutputGuard& guard, const QString& chosen) {
  // An exact text comparison: another spelling of the same file is asked about again.
  if (path == chosen) return true;
  if (CheckOutputTarget(QFile::encodeName(path).toStdString(), guard) != OutputRefusal::None) {
    return true;
  }
  const QFileInfo target(path);
  if (!target.exists()) return true;
  const QString question =
      QCoreApplication::translate("ReplaceQuestion", "%1 already exists. Replace it?")
          .arg(target.fileName());
  return AskYesNo(context, parent, question, parent != nullptr ? parent->windowTitle() : QString(),
                  DefaultAnswer::No);
}

}  // namespace tobrel::gui
