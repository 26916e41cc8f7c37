#include "core/session/rom_session.h"

#include <filesystem>

#include "core/files/platform.h"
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
  ReadDescribedTable(rom, kStoreTable, workspace.stores);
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

void ForgetRom(RomImage& rom) {
  rom.stream.Close();
  rom.loaded = false;
  rom.kind = RomKind::NoRom;
  rom.size = 0;
  rom.cartridgeStart = kCopierHeaderSize;
}

// Opens the image and, for writing, hands it to the door; warns and closes on failure.
// The file the open stream reads is still the one at its path.
bool StillAtPath(const RomStream& stream) {
  platform::FileIdentity open;
  platform::FileIdentity atPath;
  return stream.Identify(open) &&
         platform::IdentifyPath(stream.Path(), atPath) && platform::SameFile(open, atPath);
}

// How often a ROM replaced while its lock was awaited is opened again.
constexpr int kReopenAttempts = 5;

bool OpenForUse(Workspace& workspace, const std::string& path, Feedback& feedback, RomAccess access,
                int lockWaitMilliseconds, bool readOnlyAllowed = false) {
  RomImage& rom = workspace.rom;
  for (int attempt = 1;; ++attempt) {
    bool opened = OpenRomImage(rom, path, access);
    if (!opened && access == RomAccess::ReadWrite && readOnlyAllowed && rom.stream.WriteDenied()) {
      // A file that may not be written is still shown; nothing can change it.
      opened = OpenRomImage(rom, path, RomAccess::Read);
      if (opened) {
        workspace.door.AttachReadOnly();
        return true;
      }
    }
    if (!opened) {
      std::string message = LoadFailedMessage(path, rom.stream.ErrorText());
      ForgetRom(rom);
      feedback.Warn(message, "Warning");
      return false;
    }
    if (access != RomAccess::ReadWrite) return true;
    // Two programs writing one image would each overwrite the other's edits.
    if (!workspace.door.Attach(rom.stream, lockWaitMilliseconds)) {
      ForgetRom(rom);
      feedback.Warn(kRomLockedText, "Warning");
      return false;
    }
    // The holder we waited for may have replaced the file whole (a patch applied in
    // place): the lock and the tables must be those of the file now at the path.
    if (StillAtPath(rom.stream) || attempt == kReopenAttempts) return true;
    workspace.door.Detach();
    ForgetRom(rom);
  }
}

bool LoadOpened(Workspace& workspace, const std::string& path, Feedback& feedback) {
  RomImage& rom = workspace.rom;
  feedback.PlaySound(Sound::RomLoaded);
  if (rom.kind == RomKind::Unrecognized) feedback.Warn(ShownPath(path) + kUnrecognizedText, "Warning");
  if (rom.kind == RomKind::Mother2) feedback.Warn(kMother2Text, "Warning");
  rom.loaded = true;
  ReadAllTables(workspace);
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
  if (!OpenForUse(workspace, path, feedback, RomAccess::ReadWrite,
                  lockWaitMilliseconds < 0 ? 0 : lockWaitMilliseconds, true) ||
      !LoadOpened(workspace, path, feedback)) {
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
  if (!OpenForUse(workspace, path, feedback, RomAccess::Read, 0) || !LoadOpened(workspace, path, feedback)) {
    return false;
  }
  feedback.RomStateChanged();
  return true;
}

bool OpenRomForWriting(Workspace& workspace, const std::string& path, Feedback& feedback,
                       int lockWaitMilliseconds) {
  CloseLoaded(workspace, feedback);
  if (!OpenForUse(workspace, path, feedback, RomAccess::ReadWrite, lockWaitMilliseconds)) return false;
  workspace.rom.loaded = true;
  return true;
}

bool RomFileIsReadOnly(const std::string& path) {
  RomStream stream;
  if (stream.Open(path) || !stream.WriteDenied()) return false;
  return stream.OpenForReading(path);
}

void CloseRomStream(Workspace& workspace) {
  workspace.door.Detach();
  ForgetRom(workspace.rom);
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
