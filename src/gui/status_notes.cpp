/*
 * Builds the status line note for a written file from its path and its size on disk, read at the
 * call, so the file must be complete by then.
 */
#include "gui/status_notes.h"

#include <QFile>
#include <QFileInfo>

#include "core/session/status_line.h"

namespace tobrel::gui {

void NoteWrittenFile(AppContext& context, const QString& path) {
  if (!context.showStatusNote) return;
  const std::string corePath = QFile::encodeName(path).toStdString();
  const QString text = QFile::decodeName(
      QByteArray::fromStdString(WroteStatusText(corePath, static_cast<std::uint64_t>(QFileInfo(path).size()))));
  context.showStatusNote(text);
}

}  // namespace tobrel::gui
