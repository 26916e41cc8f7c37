#include "core/demo/demo_rom.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <span>
#include <string_view>

#include "core/door/rom_door.h"
#include "core/enemies/enemy_table.h"
#include "core/files/replacing_file.h"
#include "core/files/shown_path.h"
#include "core/files/temporary_files.h"
#include "core/gfx/sprite_groups.h"
#include "core/gfx/tile_encoder.h"
#include "core/items/item_table.h"
#include "core/misc/misc_text.h"
#include "core/misc/psi_names.h"
#include "core/misc/teleports.h"
#include "core/rom/checksum.h"
#include "core/rom/field_io.h"
#include "core/rom/rom_image.h"
#include "core/rom/rom_stream.h"
#include "core/stores/store_table.h"
#include "core/text/game_text_field.h"

namespace tobrel {
namespace {

// Everything below is made up for the demo; none of it comes from the game.

// The cartridge header is the game's in form: its title, HiROM at 3.58 MHz, a 3 MiB ROM.
constexpr std::string_view kTitle = "EARTH BOUND          ";  // 21 bytes, blank-padded
constexpr std::uint8_t kMapMode = 0x31;
constexpr std::uint8_t kRomSizeCode = 0x0C;
constexpr std::uint32_t kRomSizeInHeader = 0x17;

// The game's code names the tables another tool may move with ten bytes each, `A9 lo
// hi 85 dp A9 bank 00 85 dp+2`; the demo holds them as the unchanged game does, so
// tests can move a table by rewriting them.
struct AddressSequence {
  std::uint32_t at;  // cartridge offset
  std::uint32_t address;
  std::uint8_t directPage;
};
constexpr std::array<AddressSequence, 11> kAddressSequences = {{
    {0x1C423, 0xD58D7A, 0x06},  // PSI names
    {0x237E0, 0xC4A031, 0x0E},  // battle menu 5 to 10
    {0x23616, 0xC4A041, 0x0E},
    {0x2378B, 0xC4A051, 0x0E},
    {0x23808, 0xC4A071, 0x0E},
    {0x23637, 0xC4A081, 0x0E},
    {0x1DF9, 0xEF133F, 0x0A},  // sprite group pointers, and the other places that load them
    {0x1E79, 0xEF133F, 0x0A},
    {0x7A8B, 0xEF133F, 0x0A},
    {0x4B1D0, 0xEF133F, 0x0A},
    {0x1FE0, 0xEF133F, 0x0A},
}};

void PutLittleEndian(std::vector<std::uint8_t>& image, std::size_t at, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) image[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutAddressSequences(std::vector<std::uint8_t>& image) {
  for (const AddressSequence& sequence : kAddressSequences) {
    const std::size_t at = kCopierHeaderSize + sequence.at;
    image[at] = 0xA9;
    PutLittleEndian(image, at + 1, sequence.address & 0xFFFF, 2);
    image[at + 3] = 0x85;
    image[at + 4] = sequence.directPage;
    image[at + 5] = 0xA9;
    image[at + 6] = static_cast<std::uint8_t>(sequence.address >> 16);
    image[at + 7] = 0x00;
    image[at + 8] = 0x85;
    image[at + 9] = static_cast<std::uint8_t>(sequence.directPage + 2);
  }
}

constexpr std::array<std::string_view, 16> kEnemyMoods = {
    "Grumpy", "Fuzzy",  "Rusty", "Sleepy",  "Wobbly", "Crusty",  "Dapper", "Sneaky",
    "Soggy",  "Cranky", "Zesty", "Bashful", "Gloomy", "Prickly", "Spooky", "Jolly"};
constexpr std::array<std::string_view, 16> kEnemyThings = {
    "Toaster", "Pigeon", "Cactus", "Teapot", "Gnome",   "Robot",   "Slime",  "Crab",
    "Mole",    "Lamp",   "Cloud",  "Beetle", "Snowman", "Mailbox", "Turnip", "Kettle"};

constexpr std::array<std::string_view, 16> kItemMaterials = {
    "Tin",   "Copper", "Paper",  "Lucky",  "Rubber", "Silver",  "Wooden",  "Velvet",
    "Glass", "Pebble", "Dented", "Golden", "Cotton", "Crystal", "Plastic", "Brass"};
struct ItemKind {
  std::string_view name;
  std::uint8_t type;
  bool weapon;
  bool usedUp;
};
constexpr std::array<ItemKind, 16> kItemKinds = {{
    {"Spoon", 16, true, false},
    {"Sock", 20, false, false},
    {"Shield", 24, false, false},
    {"Whistle", 36, false, true},
    {"Racket", 17, true, false},
    {"Bangle", 28, false, false},
    {"Helmet", 24, false, false},
    {"Yo-yo", 18, true, false},
    {"Ladle", 16, true, false},
    {"Bell", 36, false, true},
    {"Kazoo", 36, false, true},
    {"Locket", 28, false, false},
    {"Mitten", 20, false, false},
    {"Compass", 40, false, false},
    {"Umbrella", 19, true, false},
    {"Sandwich", 32, false, true},
}};

constexpr std::array<std::string_view, 16> kPsiNames = {
    "Sparkle", "Glimmer", "Frostbite", "Ember", "Gale",   "Tremor", "Mend",   "Ward",
    "Lull",    "Fizzle",  "Shimmer",   "Hush",  "Nimbus", "Ripple", "Zephyr", "Beacon"};

struct Place {
  std::string_view name;
  std::uint16_t x;
  std::uint16_t y;
};
constexpr std::array<Place, 16> kTeleports = {{
    {"Maple Hollow", 1216, 7504},
    {"Brindle Bay", 2048, 6720},
    {"Quarry Flats", 3328, 7040},
    {"Tansy Ridge", 4608, 6272},
    {"Old Pier", 5440, 7808},
    {"Cobble Cross", 672, 5120},
    {"Fernwick", 1888, 4416},
    {"Dusty Gulch", 3072, 3904},
    {"Lantern Hill", 4352, 4672},
    {"Pebble Shore", 6016, 5312},
    {"Saltmarsh", 7168, 4032},
    {"Hollyhock", 960, 2560},
    {"Mirror Lake", 2304, 1792},
    {"Thistledown", 3584, 1216},
    {"Copper Canyon", 5120, 2176},
    {"Starlight Dunes", 6784, 896},
}};

constexpr std::array<std::string_view, 5> kPhoneNames = {"Home", "Grandma Elsie", "Corner Bakery",
                                                         "Garage", "Lighthouse"};
constexpr std::array<std::string_view, 10> kAilments = {"Sniffles", "Dizzy",   "Drowsy",  "Grouchy",
                                                        "Numb",     "Hiccups", "Jittery", "Damp",
                                                        "Giggly",   "Chilly"};
constexpr std::array<std::string_view, 11> kBattleMenu = {
    "Strike", "Pack", "Think", "Guard", "Flee", "Check", "Plan", "Cheer", "Rest", "Hope", "Wait"};

// Actions the demo enemies use: plain attacks and a few that take an argument.
constexpr std::array<std::uint16_t, 12> kCommonActions = {4, 5, 6, 7, 8, 9, 12, 20, 33, 64, 70, 90};
constexpr std::uint16_t kCallEnemyAction = 62;  // its argument names an enemy
constexpr std::uint16_t kUseItemAction = 159;   // its argument names an item
constexpr std::uint32_t kBossFlagField = 86;    // read by the report, never edited

// The parts of the game's layout that lie between the tables' fields: the null enemy in
// front of enemy 0, the list of actions that can target a fallen character after the
// last battle menu text
// (two-byte action numbers ended by a 0), and the phone list's empty entries before
// and after the five contacts, whose bytes 25-26 hold an event flag.
constexpr std::array<std::uint16_t, 4> kFallenTargetActions = {101, 102, 157, 0};
constexpr std::uint32_t kPhoneEventFlagField = 25;

// A small deterministic generator, so every demo image is the same.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : m_state(seed * 2654435761u + 0x9E3779B9u) {}
  std::uint32_t Next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
  }
  int Below(int limit) { return static_cast<int>(Next() % static_cast<std::uint32_t>(limit)); }

 private:
  std::uint32_t m_state;
};

double Squared(double value) { return value * value; }

// A round, symmetric creature with eyes, filling a picture of the given size in tiles.
SpritePixels CreaturePicture(int seed, int widthTiles, int heightTiles) {
  constexpr std::array<std::uint8_t, 9> kBodyColours = {3, 4, 5, 7, 9, 10, 12, 13, 14};
  constexpr std::uint8_t kOutline = 15;
  constexpr std::uint8_t kWhite = 1;
  constexpr std::uint8_t kBelly = 2;
  constexpr std::uint8_t kSpots = 11;
  constexpr std::uint8_t kEars = 6;

  Dice dice(static_cast<std::uint32_t>(seed) + 1);
  SpritePixels pixels{};
  const int w = widthTiles * 8;
  const int h = heightTiles * 8;
  const double cx = w / 2.0;
  const double cy = h * 0.56;
  const double rx = w / 2.0 - 0.5;
  const double ry = h * 0.44 - 0.5;
  const std::uint8_t body = kBodyColours[static_cast<std::size_t>(dice.Below(9))];
  const bool spotted = dice.Below(2) == 0;
  const bool eared = dice.Below(3) != 0;

  auto inside = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    double dx = (x + 0.5 - cx) / rx;
    double dy = (y + 0.5 - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
  };
  auto put = [&](int x, int y, std::uint8_t colour) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    pixels[static_cast<std::size_t>(y * kSpritePixelsWidth + x)] = colour;
    pixels[static_cast<std::size_t>(y * kSpritePixelsWidth + (w - 1 - x))] = colour;
  };

  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < (w + 1) / 2; ++x) {
      if (!inside(x, y)) continue;
      bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      std::uint8_t colour = body;
      if (edge) {
        colour = kOutline;
      } else if (Squared((x + 0.5 - cx) / (rx * 0.5)) +
                     Squared((y + 0.5 - cy - ry * 0.5) / (ry * 0.4)) <=
                 1.0) {
        colour = kBelly;
      } else if (spotted && ((x / 2) * 7 + (y / 2) * 3 + seed) % 5 == 0) {
        colour = kSpots;
      }
      put(x, y, colour);
    }
  }

  // Eyes in the upper half of the body, a pupil looking inward.
  const int eyeSize = std::max(1, std::min(w, h) / 10);
  const int eyeY = static_cast<int>(cy - ry * 0.35);
  const int eyeX = static_cast<int>(cx - rx * 0.42);
  for (int dy = -eyeSize; dy < eyeSize; ++dy) {
    for (int dx = -eyeSize; dx < eyeSize; ++dx) put(eyeX + dx, eyeY + dy, kWhite);
  }
  const int pupil = std::max(1, eyeSize / 2);
  for (int dy = 0; dy < pupil; ++dy) {
    for (int dx = 0; dx < pupil; ++dx)
      put(eyeX + eyeSize - pupil + dx, eyeY - pupil / 2 + dy, kOutline);
  }

  // Ears above the body where the picture leaves room.
  if (eared) {
    const int earX = static_cast<int>(cx - rx * 0.55);
    for (int y = 0; y < static_cast<int>(cy - ry) + 2; ++y) put(earX, y, kEars);
  }
  return pixels;
}

std::string Name(std::string_view first, std::string_view second) {
  return std::string(first) + " " + std::string(second);
}

// The demo's text in the game's own characters: the plain ASCII characters are the
// same bytes either way.
std::string EnemyName(int index) {
  const int mood = index % 16;
  const int thing = (index / 16 + 3 * mood) % 16;  // a different pairing for every index < 256
  return Name(kEnemyMoods[static_cast<std::size_t>(mood)],
              kEnemyThings[static_cast<std::size_t>(thing)]);
}

void FillEnemy(EnemyRecord& e, RomStream& rom) {
  const int i = e.index;
  Dice dice(static_cast<std::uint32_t>(i) + 1000);
  const int level = 1 + i * 70 / (kEnemyCount - 1);
  const bool boss = i % 23 == 22 || i >= kEnemyCount - 4;

  WriteName(e, rom, EnemyName(i));
  WriteTheFlag(e, rom, i % 5 == 0 ? 1 : 0);
  WriteType(e, rom, i % 9 == 4 ? 1 : (i % 13 == 6 ? 2 : 0));
  WriteBattleSprite(e, rom, 1 + static_cast<std::uint32_t>(i % 200));
  WriteOutsidePicture(e, rom, static_cast<std::uint32_t>((i * 37) % kSpriteGroupCount));
  WriteHp(e, rom,
          static_cast<std::uint32_t>(12 + level * level * 2 + dice.Below(40) + (boss ? 900 : 0)));
  WritePp(e, rom, i % 3 == 0 ? 0u : static_cast<std::uint32_t>(level * 4 + dice.Below(20)));
  WriteExperience(
      e, rom, static_cast<std::uint32_t>(level * level * level * 2 + i * 13 + (boss ? 5000 : 0)));
  WriteMoney(e, rom, static_cast<std::uint32_t>(level * level / 2 + 5 + dice.Below(17)));
  WriteMovement(e, rom, static_cast<std::uint32_t>(dice.Below(30)));
  WriteStartText(e, rom, 0xEF0000u + static_cast<std::uint32_t>(i) * 0x40u);
  WriteDeathText(e, rom, 0xEF0020u + static_cast<std::uint32_t>(i) * 0x40u);
  WritePalette(e, rom, static_cast<std::uint32_t>(i % 8));
  WriteLevel(e, rom, static_cast<std::uint32_t>(level));
  WriteMusic(
      e, rom,
      boss ? 180u + static_cast<std::uint32_t>(i % 8) : static_cast<std::uint32_t>((i * 7) % 160));
  // The strongest bosses reach past one byte, as a few of the game's do.
  const std::uint32_t bossBonus = i >= kEnemyCount - 4 ? 120u + static_cast<std::uint32_t>(i % 4) * 40u : 0u;
  WriteOffense(e, rom, static_cast<std::uint32_t>(3 + level * 2 + dice.Below(11)) + bossBonus);
  WriteDefense(e, rom, static_cast<std::uint32_t>(2 + level * 2 + dice.Below(13)) + bossBonus);
  WriteSpeed(e, rom, static_cast<std::uint32_t>(2 + level / 2 + dice.Below(9)));
  WriteGuts(e, rom, static_cast<std::uint32_t>(5 + dice.Below(30)));
  WriteLuck(e, rom, static_cast<std::uint32_t>(dice.Below(20)));
  WriteIq(e, rom, static_cast<std::uint32_t>(1 + dice.Below(40)));
  WriteGender(e, rom, 1 + static_cast<std::uint32_t>(i % 3));
  WriteRunFlag(e, rom, boss ? 0u : static_cast<std::uint32_t>(dice.Below(8)));
  WriteFireVulnerability(e, rom, static_cast<std::uint32_t>(dice.Below(4)));
  WriteFreezeVulnerability(e, rom, static_cast<std::uint32_t>(dice.Below(4)));
  WriteFlashVulnerability(e, rom, boss ? 3u : static_cast<std::uint32_t>(dice.Below(4)));
  WriteParalysisVulnerability(e, rom, boss ? 3u : static_cast<std::uint32_t>(dice.Below(4)));
  WriteHypnosisVulnerability(e, rom, boss ? 3u : static_cast<std::uint32_t>(dice.Below(4)));
  WriteRow(e, rom, static_cast<std::uint32_t>(i % 2));
  WriteMirrorSuccess(e, rom, boss ? 0u : static_cast<std::uint32_t>(10 + dice.Below(90)));
  WriteMissRate(e, rom, i % 4 == 0 ? 0u : static_cast<std::uint32_t>(dice.Below(30)));
  WriteActionOrder(e, rom, static_cast<std::uint32_t>(i % 4));

  const bool callsForHelp = i % 11 == 3;
  const bool usesItem = i % 7 == 2;
  for (int slot = 0; slot < 4; ++slot) {
    std::uint16_t action = kCommonActions[static_cast<std::size_t>(
        dice.Below(static_cast<int>(kCommonActions.size())))];
    std::uint32_t argument = 0;
    if (slot == 3 && callsForHelp) {
      action = kCallEnemyAction;
      argument = static_cast<std::uint32_t>(i) + 1;  // calls its own kind: index plus one
    } else if (slot == 2 && usesItem) {
      action = kUseItemAction;
      argument = 1 + static_cast<std::uint32_t>((i * 17) % (kItemCount - 1));
    }
    WriteAction(e, rom, slot, action);
    WriteArgument(e, rom, slot, argument);
  }
  WriteFinalAction(e, rom, boss ? 33u : (callsForHelp ? kCallEnemyAction : 0u));
  WriteFinalArgument(e, rom, callsForHelp && !boss ? static_cast<std::uint32_t>(i) + 1 : 0u);
  WriteItemFrequency(e, rom, static_cast<std::uint32_t>(i % 8));
  WriteItem(e, rom, i % 3 == 0 ? 0u : 1 + static_cast<std::uint32_t>((i * 17) % (kItemCount - 1)));
  WriteStatus(e, rom, i % 7 == 0 ? static_cast<std::uint32_t>((i / 7) % 7) : 0u);
  WriteDeathSound(e, rom, boss ? 1u : 0u);
  WriteMaxCall(e, rom, callsForHelp ? 2u + static_cast<std::uint32_t>(i % 3) : 0u);
  WriteField(rom, e.romOffset + kBossFlagField, boss ? 1u : 0u, 1);
}

void FillItem(ItemRecord& item, RomStream& rom) {
  const int i = item.index;
  Dice dice(static_cast<std::uint32_t>(i) + 5000);
  const int material = (i / 16 + 5 * (i % 16)) % 16;
  const ItemKind& kind = kItemKinds[static_cast<std::size_t>(i % 16)];

  WriteItemName(item, rom, Name(kItemMaterials[static_cast<std::size_t>(material)], kind.name));
  WriteItemType(item, rom, kind.type);
  WriteItemCost(item, rom, static_cast<std::uint32_t>(4 + dice.Below(60) * 10 + material * 25));
  std::uint32_t owners = static_cast<std::uint32_t>(1 + dice.Below(15));
  if (kind.usedUp) owners |= kOwnerNotInfinite;
  if (i % 29 == 0) owners |= kOwnerPermanent;
  if (i % 31 == 7) owners |= kOwnerChicken;
  WriteItemOwnership(item, rom, owners);
  WriteItemEffect(item, rom, static_cast<std::uint32_t>((i * 29) % 319));
  WriteItemStrength(item, rom,
                    kind.weapon ? 2 + material * 4 + dice.Below(6) : (material == 10 ? -5 : 0));
  WriteItemEpIncrease(item, rom, i % 4 == 0 ? static_cast<std::uint32_t>(dice.Below(20)) : 0u);
  WriteItemExtraPower(item, rom, (i % 5) * 3 - 2);
  WriteItemSpecial(item, rom, static_cast<std::uint32_t>(i % 6));
  WriteItemDescAddress(item, rom, 0xC50000u + static_cast<std::uint32_t>(i) * 0x40u);
}

void FillSmallTables(RomImage& image) {
  RomStream& rom = image.stream;
  PsiNameTable psi;
  ReadPsiNames(image, psi);
  for (int i = 0; i < kPsiNameCount; ++i) {
    WritePsiName(psi[static_cast<std::size_t>(i)], rom, kPsiNames[static_cast<std::size_t>(i)]);
  }

  TeleportTable teleports;
  ReadTeleports(image, teleports);
  for (int i = 0; i < kTeleportCount; ++i) {
    const Place& place = kTeleports[static_cast<std::size_t>(i)];
    TeleportRecord& record = teleports[static_cast<std::size_t>(i)];
    WriteTeleportName(record, rom, place.name);
    WriteTeleportX(record, rom, place.x);
    WriteTeleportY(record, rom, place.y);
  }

  PhoneList phones;
  ReadPhoneList(image, phones);
  for (int i = 0; i < kPhoneEntryCount; ++i) {
    PhoneEntry& entry = phones[static_cast<std::size_t>(i)];
    WritePhoneName(entry, rom, kPhoneNames[static_cast<std::size_t>(i)]);
    WritePhonePointer(entry, rom, 0xC7A100u + static_cast<std::uint32_t>(i) * 0x180u);
  }

  AilmentNames ailments;
  ReadAilmentNames(image, ailments);
  for (int i = 0; i < kAilmentNameCount; ++i) {
    WriteAilmentName(ailments[static_cast<std::size_t>(i)], rom,
                     kAilments[static_cast<std::size_t>(i)]);
  }

  BattleMenuTexts menu;
  ReadBattleMenu(image, menu);
  for (int i = 0; i < kBattleMenuCount; ++i) {
    WriteBattleMenuText(menu[static_cast<std::size_t>(i)], rom,
                        kBattleMenu[static_cast<std::size_t>(i)]);
  }
}

// The bytes the game keeps between the tables, filled as the game lays them out.
void FillBetweenTables(RomImage& image) {
  RomStream& rom = image.stream;
  // The null enemy: a nameless entry of zeros but for a level and a placeholder name.
  const std::uint32_t nullEnemy = FileOffset(image, kEnemyTableOffset) - kEnemyEntrySize;
  WriteGameTextField(rom, nullEnemy + 1, "Nobody", kEnemyNameWidth);
  WriteField(rom, nullEnemy + 54, 1, 1);

  // The stores (66 records of 7 item numbers) sell some of the invented items.
  const std::uint32_t stores = FileOffset(image, kStoreTableOffset);
  for (int store = 0; store < kStoreCount; ++store) {
    for (int slot = 0; slot < kStoreSlots; ++slot) {
      // Later slots are empty in the smaller stores.
      const bool empty = slot >= 3 + store % 5;
      const auto item = empty ? 0u : 1 + static_cast<std::uint32_t>((store * 29 + slot * 11) % (kItemCount - 1));
      WriteField(rom, stores + static_cast<std::uint32_t>(store * kStoreSlots + slot), item, 1);
    }
  }

  std::uint32_t list = FileOffset(image, kBattleMenuOffset) +
                       static_cast<std::uint32_t>(kShortTextWidth * (kBattleMenuCount - 1) + kLastBattleMenuWidth);
  for (std::uint16_t action : kFallenTargetActions) {
    WriteField(rom, list, action, 2);
    list += 2;
  }

  // The contacts' event flags; the empty entries before and after them stay zero.
  for (int i = 0; i < kPhoneEntryCount; ++i) {
    const std::uint32_t entry = FileOffset(image, kPhoneListOffset) + kPhoneEntrySize * static_cast<std::uint32_t>(i);
    WriteField(rom, entry + kPhoneEventFlagField, 0x200u + static_cast<std::uint32_t>(i) * 7u, 2);
  }
  for (std::uint32_t entry : {FileOffset(image, kPhoneListOffset) - kPhoneEntrySize,
                              FileOffset(image, kPhoneListOffset) + kPhoneEntrySize * kPhoneEntryCount}) {
    for (std::uint32_t b = 0; b < kPhoneEntrySize; ++b) WriteField(rom, entry + b, 0, 1);
  }
}

// The overworld sprites as the game keeps them: a group pointer table, 9-byte group
// headers with their frame pointers one after another, frames packed from 0x110000
// (a group's frames within one bank), and 8 palettes at 0x30000.
constexpr std::uint32_t kDemoGroupsAt = 0x2F1A7F;
constexpr std::uint32_t kDemoFramesAt = 0x110000;
constexpr std::uint32_t kDemoFramesEnd = 0x155000;

struct DemoShape {
  int width;
  int height;
};
constexpr std::array<DemoShape, 16> kDemoShapes = {{
    {2, 4}, {2, 3}, {2, 4}, {4, 4}, {2, 4}, {2, 2}, {2, 4}, {2, 3},
    {2, 4}, {4, 6}, {2, 4}, {2, 3}, {2, 4}, {2, 2}, {4, 4}, {2, 4},
}};

DemoShape DemoGroupShape(int group) { return kDemoShapes[static_cast<std::size_t>((group * 7) % 16)]; }

// The group whose frames group `group` uses: its own, or another's (as the game's
// characters share frames between groups).
int DemoFrameOwner(int group) {
  if (group == 1 || group == 435) return 7;
  if (group >= 10 && group % 10 == 9 && DemoGroupShape(group - 5).width == DemoGroupShape(group).width &&
      DemoGroupShape(group - 5).height == DemoGroupShape(group).height) {
    return group - 5;
  }
  return group;
}

// 16 frames in every sixteenth group, 8 in the others (and in the last).
int DemoFrameCount(int group) { return group % 16 == 3 ? 16 : 8; }

// 8 invented palettes of 16 colours, 5 bits a channel.
void PutDemoPalettes(std::vector<std::uint8_t>& image) {
  Dice dice(77);
  for (int palette = 0; palette < kSpritePaletteCount; ++palette) {
    for (int c = 0; c < 16; ++c) {
      std::uint32_t word = 0;
      if (c == 15) {
        word = 0x0842;  // a dark outline
      } else if (c == 1) {
        word = 0x7FFF;  // white
      } else if (c != 0) {
        const auto red = static_cast<std::uint32_t>(dice.Below(32));
        const auto green = static_cast<std::uint32_t>(dice.Below(32));
        const auto blue = static_cast<std::uint32_t>(dice.Below(32));
        word = red | green << 5 | blue << 10;
        if (word == 0) word = 0x0421;  // black would read as colour 0
      }
      PutLittleEndian(image, kCopierHeaderSize + kSpritePalettesAt + static_cast<std::uint32_t>(palette * 32 + c * 2),
                      word, 2);
    }
  }
}

// A side view: the creature with its nose to the right, so a mirrored frame shows.
SpritePixels DemoSideFrame(int seed, DemoShape shape) {
  SpritePixels pixels = CreaturePicture(seed, shape.width, shape.height);
  const int w = shape.width * 8;
  const int h = shape.height * 8;
  for (int y = h / 2; y < h / 2 + 2; ++y) {
    for (int x = w - 3; x < w; ++x) pixels[static_cast<std::size_t>(y * kSpritePixelsWidth + x)] = 15;
  }
  return pixels;
}

void PutDemoFrame(std::vector<std::uint8_t>& image, std::uint32_t at, DemoShape shape, const SpritePixels& pixels) {
  const SpriteFrame frame{at, shape.width, shape.height, false};
  const std::vector<std::uint8_t> bytes = EncodeSpriteFrame(frame, pixels);
  std::copy(bytes.begin(), bytes.end(), image.begin() + kCopierHeaderSize + at);
}

void PutDemoSprites(std::vector<std::uint8_t>& image) {
  PutDemoPalettes(image);
  // Each group owns two frames, side and front; pointers 0-3 (up, right) show the
  // side, 4-5 (down) the front, 6-7 (left) the side mirrored.
  std::array<std::uint32_t, kSpriteGroupCount> sideAt{};
  std::array<std::uint32_t, kSpriteGroupCount> frontAt{};
  std::uint32_t next = kDemoFramesAt;
  for (int group = 0; group < kSpriteGroupCount; ++group) {
    if (DemoFrameOwner(group) != group) continue;
    const DemoShape shape = DemoGroupShape(group);
    const std::uint32_t bytes = 32u * static_cast<std::uint32_t>(shape.width * shape.height);
    if ((next & 0xFFFF) + 2 * bytes > 0x10000) next = (next & 0xFF0000) + 0x10000;  // one bank for both
    sideAt[static_cast<std::size_t>(group)] = next;
    frontAt[static_cast<std::size_t>(group)] = next + bytes;
    next += 2 * bytes;
    if (next > kDemoFramesEnd) return;  // can't happen with these shapes; never write past the space
    PutDemoFrame(image, sideAt[static_cast<std::size_t>(group)], shape, DemoSideFrame(2 * group, shape));
    PutDemoFrame(image, frontAt[static_cast<std::size_t>(group)], shape, CreaturePicture(2 * group + 1, shape.width, shape.height));
  }

  std::uint32_t headerAt = kDemoGroupsAt;
  for (int group = 0; group < kSpriteGroupCount; ++group) {
    const int owner = DemoFrameOwner(group);
    const DemoShape shape = DemoGroupShape(group);
    PutLittleEndian(image, kCopierHeaderSize + kSpriteGroupTableAt + 4u * static_cast<std::uint32_t>(group),
                    0xC00000u + headerAt, 4);
    const std::size_t at = kCopierHeaderSize + headerAt;
    const std::uint32_t side = sideAt[static_cast<std::size_t>(owner)];
    const std::uint32_t front = frontAt[static_cast<std::size_t>(owner)];
    image[at] = static_cast<std::uint8_t>(shape.height);
    image[at + 1] = static_cast<std::uint8_t>(shape.width << 4);
    image[at + 2] = static_cast<std::uint8_t>(shape.width * shape.height / 2);  // size class
    image[at + 3] = static_cast<std::uint8_t>(((group * 3) % kSpritePaletteCount) << 1);
    for (std::size_t b = 4; b < 8; ++b) image[at + b] = static_cast<std::uint8_t>(shape.width * 4 + shape.height);
    image[at + 8] = static_cast<std::uint8_t>(0xC0 + (side >> 16));
    for (int f = 0; f < DemoFrameCount(group); ++f) {
      const int direction = f % 8;
      std::uint32_t pointer = (direction == 4 || direction == 5 ? front : side) & 0xFFFF;
      if (direction >= 6) pointer |= 1;  // drawn mirrored
      PutLittleEndian(image, at + kSpriteGroupHeaderSize + 2u * static_cast<std::uint32_t>(f), pointer, 2);
    }
    headerAt += kSpriteGroupHeaderSize + 2u * static_cast<std::uint32_t>(DemoFrameCount(group));
  }
}

}  // namespace

std::vector<std::uint8_t> DemoRomBase() {
  std::vector<std::uint8_t> image(kDemoRomSize, 0);
  std::copy(kTitle.begin(), kTitle.end(), image.begin() + kTitleOffset);
  image[kCopierHeaderSize + kHiRomHeaderAt + kMapModeInHeader] = kMapMode;
  image[kCopierHeaderSize + kHiRomHeaderAt + kRomSizeInHeader] = kRomSizeCode;
  PutAddressSequences(image);
  PutDemoSprites(image);
  return image;
}

std::string WriteDemoRom(const OutputTarget& target, const OutputGuard& guard, DemoRomForm form) {
  std::string error;
  std::filesystem::path scratch = WriteScratchFile("tobrel-demo-", ".smc", DemoRomBase(), error);
  if (scratch.empty()) return error;

  std::vector<std::uint8_t> image;
  {
    RomImage demo;  // built with its copier header
    RomStream& rom = demo.stream;
    RomDoor door;  // the scratch file is changed like any ROM, through a door without backups
    FirstWarningFeedback feedback;
    if (!rom.Open(scratch.string()) || !door.Attach(rom, 0)) error = scratch.string() + ": " + rom.ErrorText();
    if (error.empty()) {
      RomChange change(door, "Build the demo ROM", feedback);
      EnemyTable enemies;
      ReadEnemyTable(demo, enemies);
      for (EnemyRecord& enemy : enemies) FillEnemy(enemy, rom);
      ItemTable items;
      ReadItemTable(demo, items);
      for (ItemRecord& item : items) FillItem(item, rom);
      FillSmallTables(demo);
      FillBetweenTables(demo);
      // A fresh demo image has a right checksum, as an untouched image has.
      FixChecksum(demo);
      if (!change.Finish()) error = scratch.string() + ": " + feedback.Text();
      door.Detach();
      rom.Close();
      if (error.empty() && rom.WriteFailureCount() != 0) error = rom.TakeWriteError();
    }
    if (error.empty() && !ReadWholeFile(scratch.string(), kDemoRomSize, image, error)) {
      error = scratch.string() + ": " + error;
    }
  }
  std::error_code ec;
  std::filesystem::remove(scratch, ec);
  ForgetTemporaryFile(scratch.string());
  if (!error.empty()) return error;

  std::size_t start = form == DemoRomForm::Headerless ? kCopierHeaderSize : 0;
  OutputFile out;
  if (!out.Open(target, guard)) return out.Refused() ? out.Reason() : ShownPath(target.Path()) + ": " + out.Reason();
  out.Write(image.data() + start, image.size() - start);
  if (!out.Commit()) return ShownPath(target.Path()) + ": " + out.Reason();
  return {};
}

}  // namespace tobrel
