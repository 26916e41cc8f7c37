#include "core/enemies/enemy_form.h"

#include <gtest/gtest.h>

#include "core/session/edit_steps.h"

#include <functional>

#include "core/enemies/enemy_list_order.h"
#include "core/session/rom_session.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

using testing::ReadFileBytes;
using testing::RecordingFeedback;
using testing::RomFixture;
using testing::TempDir;

constexpr std::uint32_t EnemyAt(int i) { return kEnemyTableOffset + kEnemyEntrySize * static_cast<std::uint32_t>(i); }
constexpr std::uint32_t ItemAt(int i) { return kItemTableOffset + kItemEntrySize * static_cast<std::uint32_t>(i); }

// Enemies are named "Enemy" but for 9 "Crow", 4 "Mr. Batty" and 0 "Zed", so by name
// the Crow stands at 0, enemy k (1 to 8 but 4) at k, enemy 4 at 228 and Zed at 229.
// Items are named "Thing" but for 50 "Apple" and 88 "Cookie": by name the Cookie
// stands at 1 and item k (other than those two) at k + 2 below 50.
constexpr int kBattyPosition = 228;
constexpr int kCrowPosition = 0;
constexpr int kCookiePosition = 1;

RomFixture MakeRom() {
  RomFixture rom;
  rom.EarthBound();
  for (int i = 0; i < kEnemyCount; ++i) rom.PutGameString(EnemyAt(i) + 1, "Enemy", 25);
  for (int i = 0; i < kItemCount; ++i) rom.PutGameString(ItemAt(i), "Thing", 25);
  rom.PutGameString(EnemyAt(9) + 1, "Crow", 25);
  rom.PutGameString(EnemyAt(0) + 1, "Zed", 25);
  rom.PutGameString(ItemAt(50), "Apple", 25).PutGameString(ItemAt(88), "Cookie", 25);

  // The bytes no field owns are 0xAA, to show that nothing writes them.
  for (std::uint32_t k = 0; k < kEnemyEntrySize; ++k) rom.Put8(EnemyAt(4) + k, 0xAA);
  const std::uint32_t e = EnemyAt(4);
  rom.Put8(e + 0, 2)  // 'The' flag 2 counts as set
      .PutGameString(e + 1, "Mr. Batty\xE9", 25)
      .Put8(e + 26, 2)
      .Put8(e + 27, 5)  // a type the choice cannot show
      .Put16(e + 28, 31)
      .Put16(e + 30, 500)  // an outside picture past the box
      .Put8(e + 32, 7)
      .Put16(e + 33, 123)
      .Put16(e + 35, 45)
      .Put32(e + 37, 3000000000u)
      .Put16(e + 41, 120)
      .Put16(e + 43, 8)
      .Put32(e + 45, 0x00C7A1B2)
      .Put32(e + 49, 0)
      .Put8(e + 53, 6)
      .Put8(e + 54, 13)
      .Put8(e + 55, 200)  // no music name
      .Put16(e + 56, 21)
      .Put16(e + 58, 300)
      .Put8(e + 60, 23)
      .Put8(e + 61, 24)
      .Put8(e + 62, 25)
      .PutBytes(e + 63, {1, 2, 3, 0, 5})  // hypnosis 5: past its list
      .Put8(e + 68, 26)
      .Put8(e + 69, 2)
      .Put16(e + 70, 62)   // Call for help, argument 5: enemy 4
      .Put16(e + 72, 140)  // an item action, argument 0: none
      .Put16(e + 74, 14)   // a PSI action, argument 7
      .Put16(e + 76, 400)  // past the action list, argument 9
      .Put16(e + 78, 318)
      .PutBytes(e + 80, {5, 0, 7, 9})
      .Put8(e + 85, 33)
      .Put8(e + 87, 3)
      .Put8(e + 88, 88)
      .Put8(e + 89, 27)
      .Put8(e + 90, 1)
      .Put8(e + 91, 1)
      .Put8(e + 92, 4)
      .Put8(e + 93, 40);
  return rom;
}

class EnemyFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = MakeRom().WriteTo(dir.File("rom.smc"));
    ASSERT_TRUE(LoadRom(workspace, path, feedback));
    feedback.sounds.clear();
    ASSERT_EQ(workspace.enemies[kBattyPosition].index, 4);
  }

  std::vector<std::uint8_t> Entry(int index) const {
    std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    return {bytes.begin() + EnemyAt(index), bytes.begin() + EnemyAt(index + 1)};
  }
  EnemyRecord& Batty() { return workspace.enemies[static_cast<std::size_t>(FindEnemyPosition(workspace.enemies, 4))]; }

  TempDir dir;
  std::string path;
  Workspace workspace;
  RecordingFeedback feedback;
};

TEST_F(EnemyFormTest, ShowEnemyGivesTheFieldTextsAndChoicePositions) {
  EnemyForm form = ShowEnemy(workspace.enemies, workspace.items, kBattyPosition);
  EXPECT_EQ(form.name, "Mr. Batty\u00E9");
  EXPECT_EQ(form.hp, "123");
  EXPECT_EQ(form.pp, "45");
  EXPECT_EQ(form.experience, "3000000000");
  EXPECT_EQ(form.money, "120");
  EXPECT_EQ(form.speed, "23");
  EXPECT_EQ(form.offense, "21");
  EXPECT_EQ(form.defense, "300");
  EXPECT_EQ(form.status, "27");
  EXPECT_EQ(form.level, "13");
  EXPECT_EQ(form.guts, "24");
  EXPECT_EQ(form.luck, "25");
  EXPECT_EQ(form.iq, "33");
  EXPECT_TRUE(form.theFlag);
  EXPECT_EQ(form.item, kCookiePosition);
  EXPECT_EQ(form.itemFrequency, 3);
  EXPECT_EQ(form.missRate, "26");
  EXPECT_EQ(form.type, -1);
  EXPECT_EQ(form.actions, (std::array<int, 4>{62, 140, 14, -1}));
  EXPECT_EQ(form.arguments[0].kind, ArgumentKind::ArgEnemy);
  EXPECT_EQ(form.arguments[0].selection, kBattyPosition + 1);  // argument 5 is enemy 4
  EXPECT_EQ(form.arguments[1].kind, ArgumentKind::ArgItem);
  EXPECT_EQ(form.arguments[1].selection, -1);  // argument 0: no item
  EXPECT_EQ(form.arguments[2].kind, ArgumentKind::ArgZero);
  EXPECT_EQ(form.arguments[2].selection, -1);
  EXPECT_EQ(form.arguments[3].kind, ArgumentKind::ArgNone);
  EXPECT_EQ(form.actionOrder, 2);
  EXPECT_EQ(form.finalAction, 318);
  EXPECT_EQ(form.startText, "$C7A1B2");
  EXPECT_EQ(form.deathText, "$0");
  EXPECT_EQ(form.maxCall, "4");
  EXPECT_EQ(form.movement, "8");
  EXPECT_EQ(form.battleSprite, "31");
  EXPECT_EQ(form.palette, "6");
  EXPECT_EQ(form.deathSound, 1);
  EXPECT_EQ(form.music, -1);
  EXPECT_EQ(form.outsidePicture, -1);
  EXPECT_EQ(form.gender, 1);  // stored 2: Female
  EXPECT_EQ(form.runFlag, "7");
  EXPECT_EQ(form.fireVulnerability, 1);
  EXPECT_EQ(form.freezeVulnerability, 2);
  EXPECT_EQ(form.flashVulnerability, 3);
  EXPECT_EQ(form.paralysisVulnerability, 0);
  EXPECT_EQ(form.hypnosisVulnerability, -1);
  EXPECT_EQ(form.row, "1");
  EXPECT_EQ(form.mirrorSuccess, "40");
  EXPECT_EQ(form.finalArgument.kind, ArgumentKind::ArgNone);  // action 318 takes none

  EXPECT_EQ(ShowEnemy(workspace.enemies, workspace.items, 230).name, "");
  EXPECT_EQ(ShowEnemy(workspace.enemies, workspace.items, -1).hp, "");
}

TEST_F(EnemyFormTest, ArgumentBoxesFollowTheActionChosen) {
  struct Case {
    int slot;
    std::uint32_t action;
    ArgumentKind kind;
    int selection;
  };
  for (const Case& c : {
           Case{0, 63, ArgumentKind::ArgEnemy, kBattyPosition + 1},  // stored 5: enemy 4
           Case{1, 62, ArgumentKind::ArgEnemy, 0},                   // stored 0: "(none)"
           Case{1, 140, ArgumentKind::ArgItem, 0},               // stored 0: the first item
           Case{0, 247, ArgumentKind::ArgItem, 7},               // stored 5: item 5
           Case{2, 30, ArgumentKind::ArgZero, -1},
           Case{3, 0, ArgumentKind::ArgNone, -1},
           Case{3, 600, ArgumentKind::ArgNone, -1},
       }) {
    ArgumentChoice choice = ArgumentChoiceForAction(workspace.enemies, workspace.items, kBattyPosition, c.slot, c.action);
    EXPECT_EQ(choice.kind, c.kind) << c.action;
    EXPECT_EQ(choice.selection, c.selection) << c.action;
  }
  // An enemy argument that names no enemy selects the no-match position.
  EXPECT_EQ(FillArgumentChoice(workspace.enemies, workspace.items, 62, 231, -1).selection, -1);
  EXPECT_EQ(FillArgumentChoice(workspace.enemies, workspace.items, 62, 10, -1).selection, kCrowPosition + 1);
  // An item argument of 0 is item 0, shown as no selection as stored.
  EXPECT_EQ(FillArgumentChoice(workspace.enemies, workspace.items, 140, 0, -1).selection, -1);

  // The enemy list starts with "(none)", standing for 0; the enemies follow in table order.
  std::vector<std::string> enemies = ArgumentChoiceTexts(workspace.enemies, workspace.items, ArgumentKind::ArgEnemy);
  ASSERT_EQ(enemies.size(), 231u);
  EXPECT_EQ(enemies[0], "(none)");
  EXPECT_EQ(enemies[kCrowPosition + 1], "Crow - [9]");
  EXPECT_EQ(enemies[kBattyPosition + 1], "Mr. Batty\xE9 - [4]");
  std::vector<std::string> items = ArgumentChoiceTexts(workspace.enemies, workspace.items, ArgumentKind::ArgItem);
  ASSERT_EQ(items.size(), 254u);
  EXPECT_EQ(items[kCookiePosition], "Cookie - [88]");
  EXPECT_TRUE(ArgumentChoiceTexts(workspace.enemies, workspace.items, ArgumentKind::ArgZero).empty());
}

TEST_F(EnemyFormTest, ApplyingTheShownFormRewritesTheSameBytes) {
  std::vector<std::uint8_t> before = Entry(4);
  int position = ApplyEnemyEdit(workspace, kBattyPosition, ShowEnemy(workspace.enemies, workspace.items, kBattyPosition), feedback);
  EXPECT_EQ(position, kBattyPosition);
  std::vector<std::uint8_t> after = Entry(4);
  before[0] = 1;   // the stored 2 is written as 1
  before[82] = 0;  // a PSI action's argument is always stored as 0
  // Every byte survives, the high name character and the values no choice shows
  // (type, outside picture, music, action 400) included.
  EXPECT_EQ(after, before);
  EXPECT_TRUE(feedback.warnings.empty());
  EXPECT_TRUE(feedback.sounds.empty());
}

TEST_F(EnemyFormTest, ApplyReadsNumberFieldsWithinTheirLimits) {
  struct Case {
    const char* what;
    std::function<void(EnemyForm&)> edit;
    std::uint32_t at;  // entry offset
    std::vector<std::uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"HP 70000", [](EnemyForm& f) { f.hp = "70000"; }, 33, {0xFF, 0xFF}},
      {"HP -1", [](EnemyForm& f) { f.hp = "-1"; }, 33, {0xFF, 0xFF}},
      {"Speed 300", [](EnemyForm& f) { f.speed = "300"; }, 60, {255}},
      {"Speed abc", [](EnemyForm& f) { f.speed = "abc"; }, 60, {0}},
      {"Speed  12xyz", [](EnemyForm& f) { f.speed = " 12xyz"; }, 60, {12}},
      {"Defense -3", [](EnemyForm& f) { f.defense = "-3"; }, 58, {0xFD, 0xFF}},
      {"Defense 300", [](EnemyForm& f) { f.defense = "300"; }, 58, {0x2C, 0x01}},
      {"Offense 70000", [](EnemyForm& f) { f.offense = "70000"; }, 56, {0xFF, 0xFF}},
      {"Movement 513", [](EnemyForm& f) { f.movement = "513"; }, 43, {0x01, 0x02}},
      {"Battle sprite 65535", [](EnemyForm& f) { f.battleSprite = "65535"; }, 28, {0xFF, 0xFF}},
      {"Luck 300", [](EnemyForm& f) { f.luck = "300"; }, 62, {255}},
      {"IQ 9", [](EnemyForm& f) { f.iq = "9"; }, 85, {9}},
      {"Run flag 8", [](EnemyForm& f) { f.runFlag = "8"; }, 32, {8}},
      {"Row 2", [](EnemyForm& f) { f.row = "2"; }, 91, {2}},
      {"Mirror success 256", [](EnemyForm& f) { f.mirrorSuccess = "256"; }, 93, {255}},
      {"Exp 3000000000", [](EnemyForm& f) { f.experience = "3000000000"; }, 37, {0x00, 0x5E, 0xD0, 0xB2}},
      {"Exp 99999999999", [](EnemyForm& f) { f.experience = "99999999999"; }, 37, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"Exp -1", [](EnemyForm& f) { f.experience = "-1"; }, 37, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"Money 65536", [](EnemyForm& f) { f.money = "65536"; }, 41, {0xFF, 0xFF}},
      {"Max call 256", [](EnemyForm& f) { f.maxCall = "256"; }, 92, {255}},
      {"Start $1F", [](EnemyForm& f) { f.startText = "$1F"; }, 45, {31, 0, 0, 0}},
      {"Start 31", [](EnemyForm& f) { f.startText = "31"; }, 45, {31, 0, 0, 0}},
      {"Start $", [](EnemyForm& f) { f.startText = "$"; }, 45, {0, 0, 0, 0}},
      {"Death $ZZ", [](EnemyForm& f) { f.deathText = "$ZZ"; }, 49, {0, 0, 0, 0}},
      {"Death $FFFFFFFFF", [](EnemyForm& f) { f.deathText = "$FFFFFFFFF"; }, 49, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  workspace.enemyListOrder = ListOrder::Original;
  SortEnemiesByIndex(workspace.enemies);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyForm form = ShowEnemy(workspace.enemies, workspace.items, 4);
    c.edit(form);
    ASSERT_EQ(ApplyEnemyEdit(workspace, 4, form, feedback), 4);
    std::vector<std::uint8_t> entry = Entry(4);
    EXPECT_EQ(std::vector<std::uint8_t>(entry.begin() + c.at, entry.begin() + c.at + c.bytes.size()), c.bytes);
  }
  // Shown again, a limited or negative number shows what the ROM now holds.
  EnemyForm form = ShowEnemy(workspace.enemies, workspace.items, 4);
  form.hp = "-1";
  ApplyEnemyEdit(workspace, 4, form, feedback);
  EXPECT_EQ(ShowEnemy(workspace.enemies, workspace.items, 4).hp, "65535");
}

TEST_F(EnemyFormTest, ApplyWritesEachChoiceAsItsOwnFieldsValue) {
  // Every choice gets a value unlike its stored one and unlike the others', so a
  // choice written through the wrong writer, or not at all, shows in the entry.
  std::vector<std::uint8_t> expected = Entry(4);
  EnemyForm form = ShowEnemy(workspace.enemies, workspace.items, kBattyPosition);
  form.theFlag = false;
  expected[0] = 0;
  form.type = 1;
  expected[27] = 1;
  form.outsidePicture = 463;
  expected[30] = 0xCF;
  expected[31] = 0x01;
  form.music = 191;
  expected[55] = 191;
  form.actionOrder = 3;
  expected[69] = 3;
  form.finalAction = 300;
  expected[78] = 0x2C;
  expected[79] = 0x01;
  form.itemFrequency = 7;
  expected[87] = 7;
  form.item = 0;  // by name the Apple, item 50, comes first
  expected[88] = 50;
  form.deathSound = 0;
  expected[90] = 0;
  form.gender = 2;
  expected[26] = 3;  // Neutral
  form.fireVulnerability = 0;
  expected[63] = 0;
  form.freezeVulnerability = 3;
  expected[64] = 3;
  form.flashVulnerability = 1;
  expected[65] = 1;
  form.paralysisVulnerability = 2;
  expected[66] = 2;
  form.hypnosisVulnerability = 3;
  expected[67] = 3;
  expected[82] = 0;  // the PSI action's argument
  int position = ApplyEnemyEdit(workspace, kBattyPosition, form, feedback);

  EXPECT_EQ(Entry(4), expected);
  EnemyForm shown = ShowEnemy(workspace.enemies, workspace.items, position);
  EXPECT_FALSE(shown.theFlag);
  EXPECT_EQ(shown.type, 1);
  EXPECT_EQ(shown.outsidePicture, 463);
  EXPECT_EQ(shown.music, 191);
  EXPECT_EQ(shown.actionOrder, 3);
  EXPECT_EQ(shown.finalAction, 300);
  EXPECT_EQ(shown.itemFrequency, 7);
  EXPECT_EQ(shown.item, 0);
  EXPECT_EQ(shown.deathSound, 0);
  EXPECT_EQ(shown.gender, 2);
  EXPECT_EQ(shown.hypnosisVulnerability, 3);
}

TEST_F(EnemyFormTest, ApplyKeepsTwentyFourNameCharactersAndSortsTheEnemyAgain) {
  EnemyForm form = ShowEnemy(workspace.enemies, workspace.items, kBattyPosition);
  form.name = "Aardvark of the long name line";  // 30 characters
  int position = ApplyEnemyEdit(workspace, kBattyPosition, form, feedback);
  EXPECT_EQ(position, 0);  // by name it now comes first
  EXPECT_EQ(workspace.enemies[0].index, 4);
  EXPECT_EQ(workspace.enemies[0].name, "Aardvark of the long nam");
  std::vector<std::uint8_t> entry = Entry(4);
  EXPECT_EQ(entry[24], 'm' + 48);
  EXPECT_EQ(entry[25], 0);
  EXPECT_EQ(entry[26], 2);  // the gender after the name
  EXPECT_EQ(ShowEnemy(workspace.enemies, workspace.items, position).name, "Aardvark of the long nam");

  workspace.enemyListOrder = ListOrder::ByGameOrder;
  form = ShowEnemy(workspace.enemies, workspace.items, 0);
  position = ApplyEnemyEdit(workspace, 0, form, feedback);
  EXPECT_EQ(workspace.enemies[position].index, 4);
  EXPECT_EQ(workspace.enemies[0].index, 54);
}

TEST_F(EnemyFormTest, ApplyWritesActionsAndTheirArgumentsByTheNewKind) {
  EnemyForm form = ShowEnemy(workspace.enemies, workspace.items, kBattyPosition);
  // Slot 1: Call for help naming the Crow (enemy 9).
  form.actions[1] = 62;
  form.arguments[1] = {ArgumentKind::ArgEnemy, kCrowPosition + 1};
  // Slot 0: an item action naming the Cookie.
  form.actions[0] = 140;
  form.arguments[0] = {ArgumentKind::ArgItem, kCookiePosition};
  // Slot 2: an action without argument leaves the byte alone.
  form.actions[2] = 3;
  form.arguments[2] = {};
  // Slot 3: a PSI action stores 0.
  form.actions[3] = 10;
  form.arguments[3] = {ArgumentKind::ArgZero, -1};
  ApplyEnemyEdit(workspace, kBattyPosition, form, feedback);

  std::vector<std::uint8_t> entry = Entry(4);
  EXPECT_EQ(std::vector<std::uint8_t>(entry.begin() + 70, entry.begin() + 84),
            (std::vector<std::uint8_t>{140, 0, 62, 0, 3, 0, 10, 0, 62, 1, 88, 10, 7, 0}));
  EXPECT_EQ(Batty().arguments, (std::array<std::uint8_t, 4>{88, 10, 7, 0}));
}

TEST_F(EnemyFormTest, TheFinalArgumentFollowsTheFinalActionAsTheSlotsDo) {
  // The final action's box is filled from byte 84 as a slot's is from its byte.
  ArgumentChoice choice =
      ArgumentChoiceForAction(workspace.enemies, workspace.items, kBattyPosition, kFinalArgumentSlot, 62);
  EXPECT_EQ(choice.kind, ArgumentKind::ArgEnemy);
  EXPECT_EQ(choice.selection, FindEnemyPosition(workspace.enemies, 169) + 1);  // stored 170

  EnemyForm form = ShowEnemy(workspace.enemies, workspace.items, kBattyPosition);
  form.finalAction = 62;
  form.finalArgument = {ArgumentKind::ArgEnemy, kCrowPosition + 1};
  ApplyEnemyEdit(workspace, kBattyPosition, form, feedback);
  EXPECT_EQ(Entry(4)[84], 10);  // the Crow, enemy 9, stored one higher
  EXPECT_EQ(Entry(4)[85], 33);  // IQ beside it untouched
  EnemyForm shown = ShowEnemy(workspace.enemies, workspace.items, kBattyPosition);
  EXPECT_EQ(shown.finalArgument.selection, kCrowPosition + 1);

  // A PSI final action stores 0; one without an argument leaves the byte alone.
  shown.finalAction = 10;
  shown.finalArgument = {ArgumentKind::ArgZero, -1};
  ApplyEnemyEdit(workspace, kBattyPosition, shown, feedback);
  EXPECT_EQ(Entry(4)[84], 0);
  {
    RomChange change(workspace.door, "set up", feedback);
    WriteFinalArgument(Batty(), workspace.rom.stream, 99);
  }
  form = ShowEnemy(workspace.enemies, workspace.items, kBattyPosition);
  form.finalAction = 3;
  ApplyEnemyEdit(workspace, kBattyPosition, form, feedback);
  EXPECT_EQ(Entry(4)[84], 99);
}

TEST_F(EnemyFormTest, AnEnemyArgumentCanBeSetBackToNone) {
  EnemyForm form = ShowEnemy(workspace.enemies, workspace.items, kBattyPosition);
  ASSERT_EQ(form.arguments[0].kind, ArgumentKind::ArgEnemy);  // stored 5
  form.arguments[0].selection = kNoEnemyArgumentPosition;
  ApplyEnemyEdit(workspace, kBattyPosition, form, feedback);
  EXPECT_EQ(Entry(4)[80], 0);
  EXPECT_EQ(ShowEnemy(workspace.enemies, workspace.items, kBattyPosition).arguments[0].selection,
            kNoEnemyArgumentPosition);
}

TEST_F(EnemyFormTest, ChoicesWithoutASelectionKeepTheirStoredValues) {
  // Stored: argument 0 is 5 (enemy 4) for action 62; make it an enemy no list shows.
  EnemyForm form = ShowEnemy(workspace.enemies, workspace.items, kBattyPosition);
  RomStream& rom = workspace.rom.stream;
  {
    RomChange change(workspace.door, "set up", feedback);
    WriteArgument(Batty(), rom, 0, 240);
    WriteArgument(Batty(), rom, 1, 77);
  }
  std::vector<std::uint8_t> before = Entry(4);

  form = ShowEnemy(workspace.enemies, workspace.items, kBattyPosition);
  EXPECT_EQ(form.arguments[0].selection, -1);
  form.item = kItemCount;                             // past the item list
  form.itemFrequency = -1;
  form.deathSound = 2;                                // past "Normal", "Boss"
  form.actionOrder = -1;
  form.finalAction = kActionChoiceCount;              // past the action list
  form.actions[0] = -1;                               // action 62 stays
  form.arguments[1] = {ArgumentKind::ArgEnemy, 3};    // a list the item action 140 does not hold
  form.theFlag = true;
  ApplyEnemyEdit(workspace, kBattyPosition, form, feedback);

  std::vector<std::uint8_t> after = Entry(4);
  before[0] = 1;
  before[82] = 0;  // the PSI action's argument
  EXPECT_EQ(after, before);
  EXPECT_EQ(Batty().arguments[0], 240);
  EXPECT_EQ(Batty().arguments[1], 77);
}

TEST_F(EnemyFormTest, ApplyReportsAFailedWriteAndKeepsWhatTheFileHolds) {
  EnemyForm form = ShowEnemy(workspace.enemies, workspace.items, kBattyPosition);
  form.hp = "999";
  form.name = "Changed";
  std::vector<std::uint8_t> before = Entry(4);
  {
    testing::WritesFail writesFail;
    EXPECT_EQ(ApplyEnemyEdit(workspace, kBattyPosition, form, feedback), -1);
  }

  EXPECT_EQ(Entry(4), before);
  EXPECT_EQ(workspace.enemies[kBattyPosition].hp, 123);
  EXPECT_EQ(workspace.enemies[kBattyPosition].name, "Mr. Batty\xE9");
  ASSERT_EQ(feedback.warnings.size(), 1u);
  EXPECT_NE(feedback.warnings[0].text.find(path), std::string::npos);
  EXPECT_EQ(feedback.warnings[0].title, "Warning");
}

TEST_F(EnemyFormTest, ApplyOutsideTheTableOrWithoutARomWritesNothing) {
  std::vector<std::uint8_t> before = ReadFileBytes(path);
  EXPECT_EQ(ApplyEnemyEdit(workspace, 230, EnemyForm{}, feedback), -1);
  EXPECT_EQ(ApplyEnemyEdit(workspace, -1, EnemyForm{}, feedback), -1);
  EXPECT_EQ(ReadFileBytes(path), before);

  EXPECT_TRUE(feedback.warnings.empty());
  CloseRomStream(workspace);
  EXPECT_EQ(ApplyEnemyEdit(workspace, kBattyPosition, ShowEnemy(workspace.enemies, workspace.items, kBattyPosition), feedback), -1);
  EXPECT_EQ(workspace.enemies[kBattyPosition].hp, 123);
  ASSERT_EQ(feedback.warnings.size(), 1u);
  EXPECT_EQ(feedback.warnings[0].text, kNoWritableRomText);
}

}  // namespace
}  // namespace tobrel
