#pragma once

// What the Qt tests of the record editors share: a fixture ROM loaded into a
// workspace with recorders for every service and the editor menus, an editor opened
// over it, and the small steps those tests take on its widgets.

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/enemies/enemy_table.h"
#include "core/items/item_table.h"
#include "core/session/rom_session.h"
#include "gui/editors/editor_menus.h"
#include "support/gui_recorders.h"
#include "support/rom_fixture.h"

namespace tobrel::testing {

// `rom` written to a temporary folder and loaded; `Open` makes a shown `Editor` (or
// another editor) over it.
template <typename Editor>
struct EditorFixture {
  explicit EditorFixture(const RomFixture& rom) {
    recorders.context.editorMenus = &menus;
    path = rom.WriteTo(dir.Path() / "rom.smc");
    if (!LoadRom(recorders.workspace, path, recorders.feedback)) qFatal("fixture ROM did not load");
    recorders.sounds.played.clear();
    recorders.statusRefreshes = 0;
  }
  template <typename Shown = Editor>
  std::unique_ptr<Shown> Open() {
    auto editor = std::make_unique<Shown>(recorders.context, nullptr);
    editor->show();
    return editor;
  }
  std::vector<std::uint8_t> Bytes() const { return ReadFileBytes(path); }

  TempDir dir;
  std::string path;
  GuiRecorders recorders;
  gui::EditorMenus menus;
};

// Enemies and items named by their number ("Enemy 007", "Item 042"), so that every
// list order but the order by type is the ROM order.
inline RomFixture NumberedRecordsRom() {
  RomFixture rom;
  rom.EarthBound();
  for (int i = 0; i < kEnemyCount; ++i) {
    rom.PutGameString(kEnemyTableOffset + kEnemyEntrySize * static_cast<std::uint32_t>(i) + 1,
                      QString("Enemy %1").arg(i, 3, 10, QChar('0')).toStdString(), 25);
  }
  for (int i = 0; i < kItemCount; ++i) {
    rom.PutGameString(kItemTableOffset + kItemEntrySize * static_cast<std::uint32_t>(i),
                      QString("Item %1").arg(i, 3, 10, QChar('0')).toStdString(), 25);
  }
  return rom;
}

// The little-endian value of `width` bytes at `offset`.
inline std::uint32_t FileValue(const std::vector<std::uint8_t>& bytes, std::uint32_t offset, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes.at(offset + static_cast<std::uint32_t>(i));
  return value;
}

// Picks `position` in a choice box as a confirmed user selection.
inline void Choose(QComboBox* box, int position) {
  box->setCurrentIndex(position);
  emit box->activated(position);
}

// What an edit field or a choice box shows.
inline QString Text(QWidget* field) {
  if (auto* edit = qobject_cast<QLineEdit*>(field)) return edit->text();
  return qobject_cast<QComboBox*>(field)->currentText();
}

// The three order entries of a View menu as "command text", " *" after the checked one.
inline QStringList OrderTexts(QMenu* view) {
  QStringList texts;
  for (int position = 2; position <= 4; ++position) {
    QAction* action = view->actions()[position];
    texts << QString("%1 %2%3")
                 .arg(gui::CommandIdOf(action))
                 .arg(action->text())
                 .arg(action->isChecked() ? " *" : "");
  }
  return texts;
}

}  // namespace tobrel::testing
