/*
 * Translates between stored enemy records and the editor's form of texts and list positions.
 * ShowEnemy fills a form from a record; WriteEnemyChanges sends it back through writers that take
 * both the record and the ROM stream, and ApplyEnemyChanges adds the re-sort. An argument box
 * depends on the action beside it, so both directions ask ArgumentKindOf first, with
 * ArgumentPosition and ArgumentValue as counterparts. Positions hold only for the current order of
 * the enemy and item tables, so neither may be re-sorted between filling a form and applying it.
 */
#include "core/enemies/enemy_form.h"

#include "core/enemies/enemy_list_order.h"
#include "core/items/item_list_order.h"
#include "core/text/field_text.h"

namespace tobrel {
namespace {

constexpr std::uint32_t kByteMax = 255;
constexpr std::uint32_t kWordMax = 65535;
constexpr std::uint32_t kDwordMax = 4294967295u;

// These checks pin the edges of the ranges in MakeActionArgumentKinds at compile time: 9 lies just
// before the first range and 10 opens it, 311 closes the last one, and 70000 lies past the table
// and must fall back to ArgNone.
static_assert(ActionArgumentKind[9] == ArgumentKind::ArgNone && ActionArgumentKind[10] == ArgumentKind::ArgZero);
static_assert(ActionArgumentKind[62] == ArgumentKind::ArgEnemy && ActionArgumentKind[245] == ArgumentKind::ArgEnemy);
static_assert(ActionArgumentKind[140] == ArgumentKind::ArgItem && ActionArgumentKind[311] == ArgumentKind::ArgItem);
static_assert(ActionArgumentKind[318] == ArgumentKind::ArgNone && ArgumentKindOf(70000) == ArgumentKind::ArgNone);

bool InTable(int position) { return position >= 0 && position < kEnemyCount; }

// A number field's value for a writer: capped at `max`, a negative as its low bits.
std::uint32_t Number(const std::string& text, std::uint32_t max) {
  // The cap works on large numbers only: 70000 with kWordMax gives 65535, while -1 wraps in the
  // cast to 4294967295 and the field keeps its low bytes.
  return static_cast<std::uint32_t>(ReadBoundedNumber(text, max));
}

bool InList(int position, int count) { return position >= 0 && position < count; }

// Writes a choice whose position is its value, unless it has no selection.
template <typename Writer>
void WriteChoice(Writer write, EnemyRecord& record, RomStream& rom, int position, int count) {
  // The check must come before the cast, which would turn a missing selection of -1 into
  // 4294967295.
  if (InList(position, count)) write(record, rom, static_cast<std::uint32_t>(position));
}

// An argument byte after its action is stored: the kind of that action decides what it
// gets. A box without a selection (or holding another list) keeps the stored byte.
template <typename Writer>
void WriteArgumentFor(std::uint32_t action, const ArgumentChoice& argument, const EnemyTable& enemies,
                      const ItemTable& items, Writer write) {
  // ArgNone matches neither branch below, so the stored byte stays untouched for such an action.
  ArgumentKind kind = ArgumentKindOf(action);
  if (kind == ArgumentKind::ArgZero) {
    write(0);
  } else if (kind == ArgumentKind::ArgEnemy || kind == ArgumentKind::ArgItem) {
    // A position means something only in the list it was picked from. If the box was filled for an
    // enemy action and the action now takes an item, the kinds differ and -1 suppresses the write.
    int value = argument.kind == kind ? ArgumentValue(enemies, items, kind, argument.selection) : -1;
    if (value >= 0) write(static_cast<std::uint32_t>(value));
  }
}

}  // namespace

std::string EnemyChoiceText(const EnemyRecord& record) {
  // Uses the enemy's fixed `index`, not its table position, so the text stays the same after a
  // re-sort.
  return record.name + " - [" + std::to_string(record.index) + "]";
}

std::array<std::string, kEnemyCount> EnemyChoiceTexts(const EnemyTable& table) {
  std::array<std::string, kEnemyCount> texts;
  for (std::size_t p = 0; p < texts.size(); ++p) texts[p] = EnemyChoiceText(table[p]);
  return texts;
}

int ArgumentPosition(const EnemyTable& enemies, const ItemTable& items, ArgumentKind kind, std::uint32_t argument) {
  // Stored arguments are single bytes, so a larger number can match no entry; the check also keeps
  // the casts to int below in range.
  if (argument > 255) return -1;
  switch (kind) {
    case ArgumentKind::ArgEnemy: {
      if (argument == 0) return kNoEnemyArgumentPosition;
      // Undoes two shifts. Argument 4 means the enemy of `index` 3; if that enemy is at table
      // position 10, the result is 11, because "(none)" takes position 0 of the list.
      int position = FindEnemyPosition(enemies, static_cast<int>(argument) - 1);
      return position >= 0 ? position + 1 : -1;
    }
    case ArgumentKind::ArgItem:
      // Item number 0 does have an entry, but a stored 0 is shown as no selection, so the caller's
      // no-match position decides what the box holds.
      if (argument == 0) return -1;
      return ItemPositionOfIndex(items, static_cast<int>(argument));
    default:
      return -1;
  }
}

int ArgumentValue(const EnemyTable& enemies, const ItemTable& items, ArgumentKind kind, int position) {
  switch (kind) {
    case ArgumentKind::ArgEnemy:
      if (position == kNoEnemyArgumentPosition) return 0;
      // The reverse of ArgumentPosition: list position 11 is table position 10, and an enemy of
      // `index` 3 there gives the byte 4. A selection of -1 becomes -2 here, fails InTable and
      // yields -1.
      return InTable(position - 1) ? enemies[static_cast<std::size_t>(position - 1)].index + 1 : -1;
    case ArgumentKind::ArgItem:
      // Picking the entry of item 0 yields 0, a real value to write, unlike the -1 for no
      // selection.
      return InList(position, kItemCount) ? items[static_cast<std::size_t>(position)].index : -1;
    default:
      return -1;
  }
}

std::vector<std::string> ArgumentChoiceTexts(const EnemyTable& enemies, const ItemTable& items, ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::ArgEnemy: {
      auto texts = EnemyChoiceTexts(enemies);
      // "(none)" has to come first: ArgumentPosition and ArgumentValue both count on table entries
      // starting at list position 1.
      std::vector<std::string> entries{std::string(kNoEnemyArgumentText)};
      entries.insert(entries.end(), texts.begin(), texts.end());
      return entries;
    }
    case ArgumentKind::ArgItem: {
      auto texts = ItemChoiceTexts(items);
      return {texts.begin(), texts.end()};
    }
    default:
      return {};
  }
}

ArgumentChoice FillArgumentChoice(const EnemyTable& enemies, const ItemTable& items, std::uint32_t action, std::uint32_t storedArgument,
                                  int noMatchPosition) {
  ArgumentChoice choice;
  choice.kind = ArgumentKindOf(action);
  // Kinds without a list keep their `kind` but return with `selection` at -1.
  if (choice.kind != ArgumentKind::ArgEnemy && choice.kind != ArgumentKind::ArgItem) return choice;
  int position = ArgumentPosition(enemies, items, choice.kind, storedArgument);
  choice.selection = position >= 0 ? position : noMatchPosition;
  return choice;
}

ArgumentChoice ArgumentChoiceForAction(const EnemyTable& enemies, const ItemTable& items, int position, int slot, std::uint32_t action) {
  // The 0 stays when the position or slot is out of range. An enemy list then selects "(none)",
  // and an item list its first entry through `noMatch`.
  std::uint32_t stored = 0;
  if (InTable(position) && slot >= 0 && slot < 4) {
    stored = enemies[static_cast<std::size_t>(position)].arguments[static_cast<std::size_t>(slot)];
  } else if (InTable(position) && slot == kFinalArgumentSlot) {
    stored = enemies[static_cast<std::size_t>(position)].finalArgument;
  }
  // For an item action the first entry stands in when nothing matches, and applying the form then
  // writes that item's number. ShowEnemy passes -1 instead, so merely showing a record and
  // applying it leaves an unmatched byte alone.
  int noMatch = ArgumentKindOf(action) == ArgumentKind::ArgItem ? 0 : -1;
  return FillArgumentChoice(enemies, items, action, stored, noMatch);
}

EnemyForm ShowEnemy(const EnemyTable& enemies, const ItemTable& items, int position) {
  EnemyForm form;
  // The default form has empty texts and -1 in its choices.
  if (!InTable(position)) return form;
  const EnemyRecord& r = enemies[static_cast<std::size_t>(position)];
  form.name = GameTextToUtf8(r.name);
  form.hp = ShowUnsigned(r.hp);
  form.pp = ShowUnsigned(r.pp);
  form.experience = ShowUnsigned(r.experience);
  form.money = ShowUnsigned(r.money);
  form.speed = ShowUnsigned(r.speed);
  form.palette = ShowUnsigned(r.palette);
  form.offense = ShowUnsigned(r.offense);
  form.defense = ShowUnsigned(r.defense);
  // The record holds an item number, while the box needs that item's place in the item table's
  // current order, hence a lookup instead of ValueChoicePosition.
  form.item = ItemPositionOfIndex(items, r.item);
  // A stored value past the list becomes -1, which WriteChoice later skips: 9 has no entry among
  // the eight frequencies, so 9 stays in the record.
  form.itemFrequency = ValueChoicePosition(r.itemFrequency, static_cast<int>(kItemFrequencyTexts.size()));
  form.status = ShowUnsigned(r.status);
  form.level = ShowUnsigned(r.level);
  form.guts = ShowUnsigned(r.guts);
  form.luck = ShowUnsigned(r.luck);
  form.iq = ShowUnsigned(r.iq);
  form.battleSprite = ShowUnsigned(r.battleSprite);
  form.outsidePicture = ValueChoicePosition(r.outsidePicture, kOutsidePictureCount);
  // Any nonzero flag shows as set; applying the form stores 0 or 1.
  form.theFlag = r.theFlag != 0;
  form.movement = ShowUnsigned(r.movement);
  form.missRate = ShowUnsigned(r.missRate);
  form.deathSound = ValueChoicePosition(r.deathSound, static_cast<int>(kDeathSoundTexts.size()));
  form.type = ValueChoicePosition(r.type, static_cast<int>(kEnemyTypeTexts.size()));
  form.music = ValueChoicePosition(r.music, kMusicChoiceCount);
  for (std::size_t s = 0; s < 4; ++s) {
    form.actions[s] = ValueChoicePosition(r.actions[s], kActionChoiceCount);
    // The kind comes from the stored action number itself, not from the form's position, which is
    // -1 for an action past the list.
    form.arguments[s] = FillArgumentChoice(enemies, items, r.actions[s], r.arguments[s], -1);
  }
  form.finalAction = ValueChoicePosition(r.finalAction, kActionChoiceCount);
  form.finalArgument = FillArgumentChoice(enemies, items, r.finalAction, r.finalArgument, -1);
  form.gender = GenderChoicePosition(r.gender);
  form.runFlag = ShowUnsigned(r.runFlag);
  constexpr int elementCount = static_cast<int>(kElementVulnerabilityTexts.size());
  constexpr int ailmentCount = static_cast<int>(kAilmentVulnerabilityTexts.size());
  form.fireVulnerability = ValueChoicePosition(r.fireVulnerability, elementCount);
  form.freezeVulnerability = ValueChoicePosition(r.freezeVulnerability, elementCount);
  form.flashVulnerability = ValueChoicePosition(r.flashVulnerability, elementCount);
  form.paralysisVulnerability = ValueChoicePosition(r.paralysisVulnerability, ailmentCount);
  form.hypnosisVulnerability = ValueChoicePosition(r.hypnosisVulnerability, ailmentCount);
  form.row = ShowUnsigned(r.row);
  form.mirrorSuccess = ShowUnsigned(r.mirrorSuccess);
  form.actionOrder = ValueChoicePosition(r.actionOrder, static_cast<int>(kActionOrderTexts.size()));
  form.maxCall = ShowUnsigned(r.maxCall);
  form.startText = ShowHex(r.startText);
  form.deathText = ShowHex(r.deathText);
  return form;
}

int ApplyEnemyChanges(RomImage& image, EnemyTable& enemies, const ItemTable& items, ListOrder order, int position, const EnemyForm& form) {
  if (!WriteEnemyChanges(image, enemies, items, position, form)) return -1;
  // `index` has to be read before the sort, which may put another enemy at `position`. It then
  // finds the same enemy again: one at position 5 may come back at 12 after a rename when sorted
  // by name.
  const int index = enemies[static_cast<std::size_t>(position)].index;
  ApplyListOrder(enemies, order);
  return FindEnemyPosition(enemies, index);
}

bool WriteEnemyChanges(RomImage& image, EnemyTable& enemies, const ItemTable& items, int position, const EnemyForm& form) {
  RomStream& rom = image.stream;
  // Without an open image every write would fail and the record would take the
  // 255s that reading a closed stream gives.
  if (!InTable(position) || !rom.IsOpen()) return false;
  // The reference stays on the same enemy throughout, since nothing in this method sorts the
  // table.
  EnemyRecord& r = enemies[static_cast<std::size_t>(position)];

  WriteHp(r, rom, Number(form.hp, kWordMax));
  WritePp(r, rom, Number(form.pp, kWordMax));
  // Experience is the one number field here that takes a full 32 bits; the others are capped at a
  // word or a byte.
  WriteExperience(r, rom, Number(form.experience, kDwordMax));
  WriteMoney(r, rom, Number(form.money, kWordMax));
  WriteSpeed(r, rom, Number(form.speed, kByteMax));
  WriteOffense(r, rom, Number(form.offense, kWordMax));
  WriteDefense(r, rom, Number(form.defense, kWordMax));
  WriteStatus(r, rom, Number(form.status, kByteMax));
  WriteLevel(r, rom, Number(form.level, kByteMax));
  WriteGuts(r, rom, Number(form.guts, kByteMax));
  WriteLuck(r, rom, Number(form.luck, kByteMax));
  WriteIq(r, rom, Number(form.iq, kByteMax));
  WriteMovement(r, rom, Number(form.movement, kWordMax));
  // WriteChoice does not fit here, because the value to store is the item's `index`, not the
  // selected position.
  if (InList(form.item, kItemCount)) WriteItem(r, rom, items[static_cast<std::size_t>(form.item)].index);
  WriteChoice(WriteItemFrequency, r, rom, form.itemFrequency, static_cast<int>(kItemFrequencyTexts.size()));
  WriteTheFlag(r, rom, form.theFlag ? 1 : 0);
  WritePalette(r, rom, Number(form.palette, kByteMax));
  WriteBattleSprite(r, rom, Number(form.battleSprite, kWordMax));
  WriteChoice(WriteOutsidePicture, r, rom, form.outsidePicture, kOutsidePictureCount);
  WriteMissRate(r, rom, Number(form.missRate, kByteMax));
  WriteChoice(WriteDeathSound, r, rom, form.deathSound, static_cast<int>(kDeathSoundTexts.size()));
  WriteChoice(WriteType, r, rom, form.type, static_cast<int>(kEnemyTypeTexts.size()));
  WriteChoice(WriteMusic, r, rom, form.music, kMusicChoiceCount);

  for (int s = 0; s < 4; ++s) {
    auto slot = static_cast<std::size_t>(s);
    int action = form.actions[slot];
    // The action goes first because the argument is judged by the record's action afterwards.
    // Choosing action 62 and the enemy of `index` 3 stores 62, then the byte 4. If the action box
    // has no selection, the old action stays and still decides the argument.
    if (InList(action, kActionChoiceCount)) WriteAction(r, rom, s, static_cast<std::uint32_t>(action));
    WriteArgumentFor(r.actions[slot], form.arguments[slot], enemies, items,
                     [&r, &rom, s](std::uint32_t value) { WriteArgument(r, rom, s, value); });
  }

  WriteChoice(WriteFinalAction, r, rom, form.finalAction, kActionChoiceCount);
  // Follows the same order as the four slots: the final action is in the record before its
  // argument is judged.
  WriteArgumentFor(r.finalAction, form.finalArgument, enemies, items,
                   [&r, &rom](std::uint32_t value) { WriteFinalArgument(r, rom, value); });
  WriteChoice(WriteActionOrder, r, rom, form.actionOrder, static_cast<int>(kActionOrderTexts.size()));
  WriteMaxCall(r, rom, Number(form.maxCall, kByteMax));
  // Tests the value to be stored, position + 1. No selection (-1) wraps to 0 and is refused,
  // position 2 gives 3 and is written, and position 3 gives 4 and is refused.
  if (GenderChoicePosition(static_cast<std::uint32_t>(form.gender) + 1) >= 0) {
    WriteGender(r, rom, static_cast<std::uint32_t>(form.gender) + 1);
  }
  WriteRunFlag(r, rom, Number(form.runFlag, kByteMax));
  // The limits come from the text lists, as in ShowEnemy, so a position that can be shown is also
  // one that can be written.
  constexpr int elementCount = static_cast<int>(kElementVulnerabilityTexts.size());
  constexpr int ailmentCount = static_cast<int>(kAilmentVulnerabilityTexts.size());
  WriteChoice(WriteFireVulnerability, r, rom, form.fireVulnerability, elementCount);
  WriteChoice(WriteFreezeVulnerability, r, rom, form.freezeVulnerability, elementCount);
  WriteChoice(WriteFlashVulnerability, r, rom, form.flashVulnerability, elementCount);
  WriteChoice(WriteParalysisVulnerability, r, rom, form.paralysisVulnerability, ailmentCount);
  WriteChoice(WriteHypnosisVulnerability, r, rom, form.hypnosisVulnerability, ailmentCount);
  WriteRow(r, rom, Number(form.row, kByteMax));
  WriteMirrorSuccess(r, rom, Number(form.mirrorSuccess, kByteMax));
  // Addresses go through ReadAddress instead of Number, so "$1F" is read as hexadecimal (31) and
  // "31" as decimal.
  WriteStartText(r, rom, ReadAddress(form.startText));
  WriteDeathText(r, rom, ReadAddress(form.deathText));
  WriteName(r, rom, ReadTextField(form.name));
  // One flush follows all the writes of a record, so a caller that writes many records flushes
  // once for each of them.
  rom.Flush();
  return true;
}

}  // namespace tobrel
