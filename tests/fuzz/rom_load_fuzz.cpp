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
#include "core/gfx/sprite_render.h"
#include "core/enemies/enemy_form.h"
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

// Every record as text, by table index: the list orders may break ties differently.
std::string Report(const tobrel::Workspace& workspace) {
  std::vector<std::string> enemies(tobrel::kEnemyCount);
  std::vector<std::string> items(tobrel::kItemCount);
  for (const auto& enemy : workspace.enemies) enemies[enemy.index] = tobrel::EnemyDumpBlock(enemy, {});
  for (const auto& item : workspace.items) items[item.index] = tobrel::ItemDumpBlock(item);
  std::string text;
  for (const auto& block : enemies) text += block;
  for (const auto& block : items) text += block;
  for (const auto& psi : workspace.psiNames) text += psi.name;
  for (const auto& teleport : workspace.teleports) text += teleport.name + std::to_string(teleport.x);
  return text;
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
  constexpr std::size_t kFullSize = 3 * 1024 * 1024 + 512;
  const std::size_t imageSize = data[0] == 254 ? kFullSize - 512 : kFullSize * (data[0] + 1u) / 256u;
  std::vector<std::uint8_t> image(imageSize);
  std::size_t filled = std::min(size - 1, imageSize);
  std::memcpy(image.data(), data + 1, filled);
  while (filled < imageSize) {  // doubling keeps the period
    std::size_t chunk = std::min(filled, imageSize - filled);
    std::memcpy(image.data() + filled, image.data(), chunk);
    filled += chunk;
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));

  QuietFeedback feedback;
  tobrel::Workspace workspace;
  // The list orders, chosen by the last byte, decide where each Apply's record goes.
  constexpr tobrel::ListOrder kOrders[] = {tobrel::ListOrder::ByName, tobrel::ListOrder::ByGameOrder,
                                           tobrel::ListOrder::Original};
  workspace.enemyListOrder = kOrders[data[size - 1] % 3];
  workspace.itemListOrder = kOrders[data[size - 1] / 3 % 3];
  if (!tobrel::LoadRom(workspace, path.string(), feedback)) std::abort();
  // What a user might type: the input itself, in every kind of field.
  const std::string typed(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (int position : {0, 1, 117, tobrel::kEnemyCount - 1}) {
    tobrel::EnemyForm form = tobrel::ShowEnemy(workspace.enemies, workspace.items, position);
    if (position == 1) {
      form.name = form.hp = form.experience = form.level = form.startText = typed;
      form.outsidePicture = data[size - 1];
    }
    tobrel::ApplyEnemyEdit(workspace, position, form, feedback);
  }
  for (int position : {0, 1, tobrel::kItemCount - 1}) {
    tobrel::ItemForm form = tobrel::ShowItem(workspace.items, position);
    if (position == 1) form.name = form.cost = form.strength = form.descAddress = typed;
    tobrel::ApplyItemEdit(workspace, position,
                             form, feedback);
  }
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

  if (!tobrel::DumpEnemies(workspace.enemies, (path.parent_path() / "enemies.txt").string(), {}, tobrel::OutputGuard{},
                           feedback) ||
      !tobrel::DumpItems(workspace.items, (path.parent_path() / "items.txt").string(), tobrel::OutputGuard{}, feedback)) {
    std::abort();
  }
  for (const auto& enemy : workspace.enemies) {
    tobrel::SpritePreview preview = tobrel::RenderSpritePreview(workspace.rom, static_cast<int>(enemy.outsidePicture));
    if (preview.pictureLeft + preview.pictureWidth > preview.width ||
        preview.pictureTop + preview.pictureHeight > preview.height) {
      std::abort();
    }
  }
  std::string inMemory = Report(workspace);
  tobrel::CloseRomStream(workspace);

  tobrel::Workspace again;
  again.enemyListOrder = again.itemListOrder = tobrel::ListOrder::Original;
  if (!tobrel::LoadRomForReading(again, path.string(), feedback)) std::abort();
  if (Report(again) != inMemory) std::abort();
  return 0;
}
