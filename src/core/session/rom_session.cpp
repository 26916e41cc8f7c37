#include "core/session/rom_session.h"

#include <filesystem>

#include "core/files/shown_path.h"

#include "core/enemies/enemy_list_order.h"
#include "core/items/item_list_order.h"

namespace tobrel {
namespace {

constexpr const char* kUnrecognizedText =
    "\n\n This is an unrecognized ROM image.  Please be aware that editing this ROM will most "
    "likely make it unplayable.  Make sure to create a backup before editing.";

constexpr const char* kMother2Text =
    "You have loaded a Mother 2 ROM.  However, the current version of Tobrel is incompatible "
    "with it. Any editing you do to this ROM will caused unexpected results.  Make sure to "
    "create a backup before editing.\n\n"
    "あいにくですが、現在、MOTHER2のROM\n"
    "は無理です。将来、編集できるように\n"
    "なるかもしれないから、楽しみにして下さい!";

}  // namespace

void ReadAllTables(Workspace& workspace) {
  RomImage& rom = workspace.rom;
  ReadEnemyTable(rom, workspace.enemies);
  ApplyListOrder(workspace.enemies, workspace.enemyListOrder);
  ReadItemTable(rom, workspace.items);
  ApplyItemListOrder(workspace.items, workspace.itemListOrder);
  ReadPsiNames(rom, workspace.psiNames);
  ReadTeleports(rom, workspace.teleports);
  ReadPhoneList(rom, workspace.phoneList);
  ReadAilmentNames(rom, workspace.ailmentNames);
  ReadBattleMenu(rom, workspace.battleMenu);
}

std::string LoadFailedMessage(const std::string& path, const std::string& reason) {
  return std::string(kLoadFailedText) + "\n" + ShownPath(path) + "\n" + reason;
}

namespace {

bool LoadOpened(Workspace& workspace, const std::string& path, Feedback& feedback,
                bool opened, int lockWaitMilliseconds) {
  RomImage& rom = workspace.rom;
  bool locked = opened && (lockWaitMilliseconds < 0 || rom.stream.Lock(lockWaitMilliseconds));
  if (!locked) {
    // Two programs writing one image would each overwrite the other's edits.
    std::string message = opened ? kRomLockedText : LoadFailedMessage(path, rom.stream.ErrorText());
    rom.stream.Close();
    rom.kind = RomKind::NoRom;
    rom.size = 0;
    feedback.Warn(message, "Warning");
    return false;
  }
  workspace.history.Watch(rom.stream);
  feedback.PlaySound(Sound::RomLoaded);

  RomIdentity identity = IdentifyRomImage(rom.stream);
  rom.kind = identity.kind;
  rom.cartridgeStart = identity.cartridgeStart;
  if (rom.kind == RomKind::Unrecognized) feedback.Warn(ShownPath(path) + kUnrecognizedText, "Warning");
  if (rom.kind == RomKind::Mother2) feedback.Warn(kMother2Text, "Warning");

  rom.loaded = true;
  ReadAllTables(workspace);
  rom.size = RomSize(rom.stream);
  return true;
}

void CloseLoaded(Workspace& workspace, Feedback& feedback) {
  if (!workspace.rom.loaded) return;
  CloseRomStream(workspace);
  ReportWriteFailure(workspace.rom.stream, feedback);
}

}  // namespace

bool LoadRom(Workspace& workspace, const std::string& path, Feedback& feedback,
             int lockWaitMilliseconds) {
  CloseLoaded(workspace, feedback);
  bool opened = workspace.rom.stream.Open(path);
  if (!LoadOpened(workspace, path, feedback, opened, lockWaitMilliseconds < 0 ? 0 : lockWaitMilliseconds)) {
    return false;
  }
  // The list is read again from other working folders: a relative path would name
  // another file there.
  std::error_code noAbsolutePath;
  std::filesystem::path absolute = std::filesystem::absolute(path, noAbsolutePath);
  workspace.recentRoms.Enter(noAbsolutePath ? path : absolute.lexically_normal().string());
  feedback.RomStateChanged();
  return true;
}

bool LoadRomForReading(Workspace& workspace, const std::string& path, Feedback& feedback) {
  CloseLoaded(workspace, feedback);
  bool opened = workspace.rom.stream.OpenForReading(path);
  if (!LoadOpened(workspace, path, feedback, opened, -1)) return false;
  feedback.RomStateChanged();
  return true;
}

void CloseRomStream(Workspace& workspace) {
  RomImage& rom = workspace.rom;
  workspace.history.StopWatching();
  rom.stream.Close();
  rom.loaded = false;
  rom.kind = RomKind::NoRom;
  rom.size = 0;
  rom.cartridgeStart = kCopierHeaderSize;
}

void CloseRom(Workspace& workspace, Feedback& feedback) {
  bool wasLoaded = workspace.rom.loaded;
  CloseRomStream(workspace);
  ReportWriteFailure(workspace.rom.stream, feedback);
  if (wasLoaded) feedback.PlaySound(Sound::RomClosed);
  workspace.enemyListPosition = 0;
  feedback.RomStateChanged();
}

}  // namespace tobrel
