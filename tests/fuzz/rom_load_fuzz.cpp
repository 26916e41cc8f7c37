// ROM loading on any bytes: every table is read, each editor's form is shown and
// applied, unchanged and with fuzzed texts in its fields, the reports are written and
// sprites drawn; afterwards the records in memory are what the file holds.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/enemies/enemy_dump.h"
#include "core/enemies/enemy_form.h"
#include "core/gfx/sprite_groups.h"
#include "core/gfx/sprite_render.h"
#include "core/items/item_dump.h"
#include "core/items/item_form.h"
#include "core/misc/misc_text_form.h"
#include "core/misc/psi_names_form.h"
#include "core/misc/teleports_form.h"
#include "core/session/edit_steps.h"
#include "core/session/rom_session.h"

namespace {

class QuietFeedback : public tobrel::Feedback {
 public:
  void Warn(const std::string&, const std::string&) override {}
  void PlaySound(tobrel::Sound) override {}
};

// Every record of the tables, by table index: the list orders may break ties differently.
struct Records {
  tobrel::EnemyTable enemies;
  tobrel::ItemTable items;
  tobrel::PsiNameTable psiNames;
  tobrel::TeleportTable teleports;
  bool operator==(const Records&) const = default;
};

Records RecordsOf(const tobrel::Workspace& workspace) {
  Records records{workspace.enemies, workspace.items, workspace.psiNames, workspace.teleports};
  std::sort(records.enemies.begin(), records.enemies.end(), [](auto& a, auto& b) { return a.index < b.index; });
  std::sort(records.items.begin(), records.items.end(), [](auto& a, auto& b) { return a.index < b.index; });
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input, repeated over a whole image, with the first byte choosing its length
  // from cut short to full size (254: the size without the copier header).
  if (size < 2) return 0;
  static const std::filesystem::path path = [] {
    auto folder = std::filesystem::temp_directory_path() /
                  ("tobrel-fuzz-rom-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder / "rom.smc";
  }();
  // A sparse file: only the windows the program reads and writes hold bytes (the input
  // repeated, as if over the whole image); the rest reads as 0 without being written,
  // so even a full-size image costs little and many inputs run each second.
  constexpr std::uint64_t kFullSize = 3 * 1024 * 1024 + 512;
  const std::uint64_t imageSize = data[0] == 254 ? kFullSize - 512 : kFullSize * (data[0] + 1u) / 256u;
  struct Window {
    std::uint64_t start;
    std::uint64_t end;
  };
  // Each a little wider than its tables, so the headerless image (512 bytes lower) is
  // covered too: the cartridge header, the ailment names, the battle menu, and the
  // items, enemies, teleports, phone list and PSI names.
  constexpr Window kWindows[] = {{0xFD00, 0x10400}, {0x45A00, 0x46200}, {0x49E00, 0x4A600}, {0x154E00, 0x15F000}};
  const std::size_t period = size - 1;
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    std::vector<char> bytes;
    for (const Window& window : kWindows) {
      if (window.start >= imageSize) continue;
      const std::uint64_t end = std::min<std::uint64_t>(window.end, imageSize);
      bytes.resize(static_cast<std::size_t>(end - window.start));
      for (std::uint64_t at = window.start; at < end; ++at) {
        bytes[static_cast<std::size_t>(at - window.start)] = static_cast<char>(data[1 + at % period]);
      }
      file.seekp(static_cast<std::streamoff>(window.start));
      file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
  }
  std::filesystem::resize_file(path, imageSize);

  QuietFeedback feedback;
  tobrel::Workspace workspace;
  // The list orders, chosen by the last byte, decide where each Apply's record goes.
  constexpr tobrel::ListOrder kOrders[] = {tobrel::ListOrder::ByName, tobrel::ListOrder::ByGameOrder,
                                           tobrel::ListOrder::Original};
  workspace.enemyListOrder = kOrders[data[size - 1] % 3];
  workspace.itemListOrder = kOrders[data[size - 1] / 3 % 3];
  if (!tobrel::LoadRom(workspace, path.string(), feedback)) std::abort();
  // What a user might type: the input itself, in every kind of field. Each input edits
  // one part of the image (the last byte chooses), so each runs quickly; the corpus
  // covers them all.
  const std::string typed(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int part = data[size - 1] / 9 % 4;
  if (part == 0) {
    for (int position : {0, 1, 117, tobrel::kEnemyCount - 1}) {
      tobrel::EnemyForm form = tobrel::ShowEnemy(workspace.enemies, workspace.items, position);
      if (position == 1) {
        form.name = form.hp = form.experience = form.level = form.startText = typed;
        form.outsidePicture = data[size - 1];
      }
      tobrel::ApplyEnemyEdit(workspace, position, form, feedback);
    }
  } else if (part == 1) {
    for (int position : {0, 1, tobrel::kItemCount - 1}) {
      tobrel::ItemForm form = tobrel::ShowItem(workspace.items, position);
      if (position == 1) form.name = form.cost = form.strength = form.descAddress = typed;
      tobrel::ApplyItemEdit(workspace, position, form, feedback);
    }
  } else if (part == 2) {
    tobrel::PsiNamesForm psiForm = tobrel::ShowPsiNames(workspace.psiNames);
    psiForm.names[3] = typed;
    tobrel::ApplyPsiNamesEdit(workspace, psiForm, feedback);
    tobrel::TeleportsForm teleportsForm = tobrel::ShowTeleports(workspace.teleports);
    teleportsForm.rows[2].name = teleportsForm.rows[2].x = typed;
    tobrel::ApplyTeleportsEdit(workspace, teleportsForm, feedback);
    tobrel::MiscTextForm miscForm =
        tobrel::ShowMiscText(workspace.phoneList, workspace.ailmentNames, workspace.battleMenu, 0, 0, 0);
    miscForm.phoneName = miscForm.pointer = miscForm.battleMenuText = typed;
    tobrel::ApplyMiscTextEdit(workspace, miscForm, feedback);
  } else {
    // The reports, and the pictures of a few sprites.
    if (!tobrel::DumpEnemies(workspace.enemies, (path.parent_path() / "enemies.txt").string(), {},
                             tobrel::OutputGuard{}, feedback) ||
        !tobrel::DumpItems(workspace.items, (path.parent_path() / "items.txt").string(), tobrel::OutputGuard{},
                           feedback)) {
      std::abort();
    }
    for (std::size_t i = 1; i < size && i < 16; ++i) {
      const int picture = (data[i] | data[size - i] << 8) % tobrel::kSpriteGroupCount;
      tobrel::SpritePreview preview = tobrel::RenderSpritePreview(workspace.rom, picture);
      if (preview.pictureLeft + preview.pictureWidth > preview.width ||
          preview.pictureTop + preview.pictureHeight > preview.height) {
        std::abort();
      }
    }
  }
  const Records inMemory = RecordsOf(workspace);
  tobrel::CloseRomStream(workspace);

  tobrel::Workspace again;
  again.enemyListOrder = again.itemListOrder = tobrel::ListOrder::Original;
  if (!tobrel::LoadRomForReading(again, path.string(), feedback)) std::abort();
  if (!(RecordsOf(again) == inMemory)) std::abort();
  return 0;
}
