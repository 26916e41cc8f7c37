#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/feedback.h"
#include "core/enemies/enemy_table.h"
#include "core/items/item_table.h"
#include "core/rom/rom_image.h"
#include "core/text/list_order.h"

namespace tobrel {

// How an action slot's argument byte is shown and written, by the slot's action.
enum class ArgumentKind : std::uint8_t {
  ArgNone = 0,   // no argument: the box stays empty, the byte is never written
  ArgZero = 1,   // the PSI and Shield actions: the box stays empty, Apply stores 0
  ArgEnemy = 2,  // an enemy, stored as its `index` + 1; 0 is none
  ArgItem = 3,   // an item, stored as its item number (its `index`); 0 is none
};

namespace detail {
constexpr std::array<ArgumentKind, 512> MakeActionArgumentKinds() {
  std::array<ArgumentKind, 512> kinds{};  // ArgNone everywhere else
  auto set = [&kinds](int first, int last, ArgumentKind kind) {
    for (int a = first; a <= last; ++a) kinds[static_cast<std::size_t>(a)] = kind;
  };
  set(10, 61, ArgumentKind::ArgZero);
  set(62, 63, ArgumentKind::ArgEnemy);
  set(140, 140, ArgumentKind::ArgItem);
  set(159, 200, ArgumentKind::ArgItem);
  set(245, 245, ArgumentKind::ArgEnemy);
  set(247, 247, ArgumentKind::ArgItem);
  set(258, 259, ArgumentKind::ArgItem);
  set(268, 272, ArgumentKind::ArgItem);
  set(281, 289, ArgumentKind::ArgItem);
  set(310, 311, ArgumentKind::ArgItem);
  return kinds;
}
}  // namespace detail

// The argument kind of every action number 0 to 511.
inline constexpr std::array<ArgumentKind, 512> ActionArgumentKind = detail::MakeActionArgumentKinds();

// The kind of any action number; 512 and above take no argument.
constexpr ArgumentKind ArgumentKindOf(std::uint32_t action) {
  return action < ActionArgumentKind.size() ? ActionArgumentKind[action] : ArgumentKind::ArgNone;
}

// The entries of the fixed choices; a position is the stored value itself.
inline constexpr std::array<std::string_view, 8> kItemFrequencyTexts = {
    "1/128", "2/128", "4/128", "8/128", "16/128", "32/128", "64/128", "128/128"};
inline constexpr std::array<std::string_view, 3> kEnemyTypeTexts = {"Normal", "Insect", "Metal"};
inline constexpr std::array<std::string_view, 2> kDeathSoundTexts = {"Normal", "Boss"};
inline constexpr std::array<std::string_view, 4> kActionOrderTexts = {"Random", "Random, favour third",
                                                                      "In order", "Staggered"};
// Gender is stored 1 to 3; its list's position p stands for the value p + 1.
inline constexpr std::array<std::string_view, 3> kGenderTexts = {"Male", "Female", "Neutral"};
// How much of a fire, freeze or flash attack lands, and how likely paralysis or
// hypnosis takes; a position is the stored value.
inline constexpr std::array<std::string_view, 4> kElementVulnerabilityTexts = {"100%", "70%", "40%", "5%"};
inline constexpr std::array<std::string_view, 4> kAilmentVulnerabilityTexts = {"100%", "50%", "10%", "0%"};

// The list position of a stored gender, or -1 when the list has no entry for it.
constexpr int GenderChoicePosition(std::uint32_t value) {
  return value >= 1 && value <= kGenderTexts.size() ? static_cast<int>(value) - 1 : -1;
}

// The slot number that ArgumentChoiceForAction takes for the final action's argument.
inline constexpr int kFinalArgumentSlot = 4;

// The action choices list the action names (MusicNames for the music choice) in number
// order, and the outside picture box offers pictures 0 to 463.
inline constexpr int kActionChoiceCount = 319;
inline constexpr int kMusicChoiceCount = 192;
inline constexpr int kOutsidePictureCount = 464;

// The first entry of an enemy argument list: no enemy, stored as 0. Without it a box
// that always keeps a selection could never be set back to none.
inline constexpr std::string_view kNoEnemyArgumentText = "(none)";
inline constexpr int kNoEnemyArgumentPosition = 0;

// An argument box: which list it holds and which entry of it is selected.
struct ArgumentChoice {
  // ArgNone and ArgZero: the box is empty. ArgEnemy: "(none)", then the enemy
  // choice's entries (EnemyChoiceTexts, enemy table order), so list position p + 1
  // is table position p. ArgItem: the item choice's entries (ItemChoiceTexts, item
  // table order); item 0 is in the list, so it needs no "(none)".
  ArgumentKind kind = ArgumentKind::ArgNone;
  int selection = -1;  // position in that list; -1 for none

  bool operator==(const ArgumentChoice&) const = default;
};

// What the enemy editor's widgets hold.
//
// Edit texts are UTF-8 as the fields show them. A choice holds a list position, -1
// for none. How positions map to values:
// - itemFrequency, type, deathSound, actionOrder, music, actions, finalAction,
//   outsidePicture and the five vulnerabilities: the position is the value itself
//   (ValueChoicePosition).
// - gender: the position is the value - 1 (GenderChoicePosition).
// - item: a position in the item table's current order; the value is that item's
//   `index` (ItemPositionOfIndex finds the position of an item number).
// - arguments and finalArgument: see ArgumentChoice, ArgumentPosition and ArgumentValue.
// A choice without a selection, or with a position past its list, leaves its stored
// value as it is on Apply: a value the list cannot show is never replaced by one
// nobody chose.
struct EnemyForm {
  // Stats
  std::string name;  // game text through GameTextToUtf8; Apply keeps 24 characters
  std::string hp;
  std::string pp;
  std::string experience;
  std::string money;
  std::string speed;
  std::string offense;
  std::string defense;
  std::string status;
  std::string level;
  std::string guts;
  std::string iq;
  bool theFlag = false;
  int item = -1;
  int itemFrequency = -1;
  std::string missRate;
  int type = -1;
  // Actions
  std::array<int, 4> actions = {-1, -1, -1, -1};
  std::array<ArgumentChoice, 4> arguments{};
  int actionOrder = -1;
  int finalAction = -1;
  std::string startText;  // "$" and hexadecimal; Apply also takes decimal
  std::string deathText;
  std::string maxCall;
  ArgumentChoice finalArgument;
  // Gfx / Sound
  std::string movement;
  std::string battleSprite;
  std::string palette;
  int deathSound = -1;
  int music = -1;
  int outsidePicture = -1;
  // More
  std::string luck;
  int gender = -1;
  std::string runFlag;
  int fireVulnerability = -1;
  int freezeVulnerability = -1;
  int flashVulnerability = -1;
  int paralysisVulnerability = -1;
  int hypnosisVulnerability = -1;
  std::string row;
  std::string mirrorSuccess;

  // Equal forms show the same: the editor compares the fields with the record shown.
  bool operator==(const EnemyForm&) const = default;
};

// The text of an enemy in an enemy choice: name, " - [", index, "]", e.g.
// "Spiteful Crow - [3]". The name part is game text like `name` itself; a window
// shows it through GameTextToUtf8.
std::string EnemyChoiceText(const EnemyRecord& record);
// The entries of an enemy choice, one per table position in table order.
std::array<std::string, kEnemyCount> EnemyChoiceTexts(const EnemyTable& table);

// The position of `value` in a choice whose position is its value, or -1.
constexpr int ValueChoicePosition(std::uint32_t value, int count) {
  return value < static_cast<std::uint32_t>(count) ? static_cast<int>(value) : -1;
}

// The position in an argument list of `kind` of a stored argument byte: "(none)" for
// an enemy argument of 0, the first enemy of `index` argument - 1, or the first item
// numbered `argument`; -1 for an item argument of 0 (shown as no selection), for an
// argument no entry matches and for the kinds without a list.
int ArgumentPosition(const EnemyTable& enemies, const ItemTable& items, ArgumentKind kind, std::uint32_t argument);
// The argument byte that the entry at `position` of an argument list of `kind`
// stands for; -1 when the position is outside the list or the kind has none.
int ArgumentValue(const EnemyTable& enemies, const ItemTable& items, ArgumentKind kind, int position);
// The entries of an argument box holding `kind` (none for ArgNone and ArgZero).
std::vector<std::string> ArgumentChoiceTexts(const EnemyTable& enemies, const ItemTable& items, ArgumentKind kind);

// Prepares an argument box for `action` with the stored argument byte selected;
// `noMatchPosition` is selected when the argument has no entry (an item argument of 0
// or a value no entry matches).
ArgumentChoice FillArgumentChoice(const EnemyTable& enemies, const ItemTable& items, std::uint32_t action, std::uint32_t storedArgument,
                                  int noMatchPosition);
// The argument box of `slot` (kFinalArgumentSlot for the final action's) after the
// user picked `action` in its action box: the
// stored argument of the enemy at `position` selected; otherwise no selection in an
// enemy list and the first entry of an item list.
ArgumentChoice ArgumentChoiceForAction(const EnemyTable& enemies, const ItemTable& items, int position, int slot, std::uint32_t action);

// The stored values of the enemy at list position `position` (0 to 229) in their
// field texts. An empty form for a position outside the table.
EnemyForm ShowEnemy(const EnemyTable& enemies, const ItemTable& items, int position);

// Writes every field of `form` into the enemy at `position` and the ROM, in the
// fixed order: HP, PP, Exp, Money, Speed, Offense, Defense, Status, Level, Guts, Luck,
// IQ, Movement, item, item frequency, 'The' flag, Palette, Battle sprite, outside
// picture, Miss rate, death sound, type, music, the four actions each followed by its
// argument, final action and its argument, order, Max call, gender, run flag, the five
// vulnerabilities, row, mirror success, start text, death text, name. Numbers are
// capped at their field's maximum (a negative keeps its low bytes); addresses are
// read in hexadecimal after "$", else in decimal. Then the table is sorted again into the current enemy order. Returns
// the enemy's new list position, to be shown again; -1 (nothing written) for a
// position outside the table or when no ROM is open.
int ApplyEnemyChanges(RomImage& image, EnemyTable& enemies, const ItemTable& items, ListOrder order, int position, const EnemyForm& form);
// The same writes without sorting the table again, for a caller that writes many
// records and sorts once at the end (the enemy order has no ties, so the end is the
// same). False (nothing written) as above.
bool WriteEnemyChanges(RomImage& image, EnemyTable& enemies, const ItemTable& items, int position, const EnemyForm& form);

}  // namespace tobrel
