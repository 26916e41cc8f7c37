/*
 * Checks the round trip between item records and the texts and boxes of the edit form. ShowItem
 * turns the record at a list position into a form; a test changes the form as a user would, and
 * ApplyItemEdit puts it into the record and the image and returns the item's position, or -1 when
 * nothing was saved. Most tests then compare both the record in memory and the raw bytes of the
 * file. List positions and ROM indexes agree only in the original order, which is what the fixture
 * opens with unless told otherwise.
 */
#include "core/items/item_form.h"

#include <gtest/gtest.h>

#include "core/session/edit_steps.h"

#include <functional>

#include "core/items/item_list_order.h"
#include "core/session/workspace.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"
#include "support/table_offsets.h"

namespace tobrel {
namespace {

using testing::ItemEntryAt;
using testing::kItemTableEnd;
using testing::ReadFileBytes;
using testing::RecordingFeedback;
using testing::RomFixture;
using testing::TempDir;
using testing::WritesFail;
using testing::ZeroRom;

// A workspace over an image holding the item table, opened and read as a load does.
class ItemFormTest : public ::testing::Test {
 protected:
  // The order matters: the door attaches to a stream that is already open, and the table must be
  // read before it can be sorted. The position arguments used in the tests refer to the list as
  // this last step leaves it.
  void Open(RomFixture rom, ListOrder order = ListOrder::Original) {
    m_path = rom.WriteTo(m_dir.File("rom.smc"));
    ASSERT_TRUE(workspace.rom.stream.Open(m_path));
    ASSERT_TRUE(workspace.door.Attach(workspace.rom.stream, 0));
    workspace.rom.loaded = true;
    workspace.itemListOrder = order;
    ReadItemTable(workspace.rom, workspace.items);
    ApplyItemListOrder(workspace.items, order);
  }
  // Takes a ROM index, not a list position. The flush comes first because the file is read back by
  // its path, apart from the stream, and would otherwise miss writes still buffered there.
  std::vector<std::uint8_t> Entry(int index) {
    workspace.rom.stream.Flush();
    std::vector<std::uint8_t> bytes = ReadFileBytes(m_path);
    auto begin = bytes.begin() + ItemEntryAt(index);
    return {begin, begin + kItemEntrySize};
  }

  // Members are destroyed in reverse order, so the workspace with its stream goes before the
  // directory object that provides the file.
  TempDir m_dir;
  std::string m_path;
  Workspace workspace;
  RecordingFeedback feedback;
};

TEST_F(ItemFormTest, ShowItemGivesTheFieldTexts) {
  RomFixture rom = RomFixture(kItemTableEnd);
  std::uint32_t at = ItemEntryAt(4);
  // Offsets within an entry: name 0 (25 bytes), type 25, cost 26 (16 bits), ownership 28, effect
  // 29 (16 bits), strength 31, EP increase 32, extra power 33, special property 34, description
  // address 35 (32 bits). The tests below use the same numbers.
  rom.PutGameString(at, "Cookie", 25)
      .Put8(at + 25, 32)
      .Put16(at + 26, 65535)
      .Put16(at + 29, 318)
      .Put8(at + 31, 0xFB)
      .Put8(at + 32, 200)
      .Put8(at + 33, 0xC8)
      .Put8(at + 34, 3)
      .Put32(at + 35, 0xC7A1B2)
      .Put16(ItemEntryAt(5) + 29, 319);
  Open(rom);

  // Strength and extra power are shown as signed bytes: 0xFB is 251 - 256 = -5 and 0xC8 is 200 -
  // 256 = -56. The EP increase is unsigned, so the same 200 stays "200". Effect 318 is the last
  // one with an action name.
  ItemForm form = ShowItem(workspace.items, 4);
  EXPECT_EQ(form.name, "Cookie");
  EXPECT_EQ(form.type, "32");
  EXPECT_EQ(form.cost, "65535");
  EXPECT_EQ(form.effect, 318);
  EXPECT_EQ(form.strength, "-5");
  EXPECT_EQ(form.epIncrease, "200");
  EXPECT_EQ(form.extraPower, "-56");
  EXPECT_EQ(form.specialProperty, "3");
  EXPECT_EQ(form.descAddress, "$C7A1B2");

  ItemForm other = ShowItem(workspace.items, 5);
  EXPECT_EQ(other.effect, -1);  // past the action names: no selection
  EXPECT_EQ(other.descAddress, "$0");
  EXPECT_EQ(other.name, "");
}

TEST_F(ItemFormTest, ShowItemChecksTheBoxesFromTheOwnershipBits) {
  struct Case {
    std::uint8_t ownership;
    // infinite, permanent, chicken, poo, jeff, paula, ness
    std::array<bool, 7> checks;
  };
  // Bit 0x80 works in reverse: infinite use is checked when it is clear. Either of 0x20 and 0x40
  // checks permanent. The low five bits are chicken 0x10, poo 0x08, jeff 0x04, paula 0x02 and ness
  // 0x01, so 0x95 = 0x80 + 0x10 + 0x04 + 0x01 gives chicken, jeff and ness without infinite use.
  const Case cases[] = {
      {0x80, {false, false, false, false, false, false, false}},
      {0x00, {true, false, false, false, false, false, false}},
      {0x20, {true, true, false, false, false, false, false}},
      {0x40, {true, true, false, false, false, false, false}},
      {0x7F, {true, true, true, true, true, true, true}},
      {0x95, {false, false, true, false, true, false, true}},
  };
  RomFixture rom = RomFixture(kItemTableEnd);
  for (int i = 0; i < 6; ++i) rom.Put8(ItemEntryAt(i) + 28, cases[i].ownership);
  Open(rom);
  for (int i = 0; i < 6; ++i) {
    ItemForm f = ShowItem(workspace.items, i);
    std::array<bool, 7> shown = {f.infiniteUse, f.permanent, f.chicken, f.poo, f.jeff, f.paula, f.ness};
    EXPECT_EQ(shown, cases[i].checks) << "ownership " << int(cases[i].ownership);
  }
}

TEST_F(ItemFormTest, ApplyReadsEachNumberWithinItsLimits) {
  // One edit: `type` changes the form as a user would, `field` is the byte offset within the entry
  // where `bytes` must then stand, and `shown` picks the text that must read `shownAfter` when the
  // item is shown again.
  struct Case {
    const char* what;
    std::function<void(ItemForm&)> type;
    std::uint32_t field;
    std::vector<std::uint8_t> bytes;
    std::function<std::string(const ItemForm&)> shown;
    std::string shownAfter;
  };
  // Cost stops at 65525 (0xFFF5, stored low byte first), so even 65535 comes back lower, while -1
  // is stored as 0xFFFF. Strength stops at 127, but extra power is limited as an unsigned byte and
  // shown as a signed one: 200 is stored as it is and reads -56, and 300 becomes 255 and reads -1.
  // Number parsing skips leading blanks, stops at the first other character and gives 0 for plain
  // text. An address is hexadecimal after "$" and decimal without it: 300 is 0x12C.
  const std::vector<Case> cases = {
      {"cost 70000", [](ItemForm& f) { f.cost = "70000"; }, 26, {0xF5, 0xFF}, [](auto& f) { return f.cost; }, "65525"},
      {"cost 65535", [](ItemForm& f) { f.cost = "65535"; }, 26, {0xF5, 0xFF}, [](auto& f) { return f.cost; }, "65525"},
      {"cost -1", [](ItemForm& f) { f.cost = "-1"; }, 26, {0xFF, 0xFF}, [](auto& f) { return f.cost; }, "65535"},
      {"type 256", [](ItemForm& f) { f.type = "256"; }, 25, {0xFF}, [](auto& f) { return f.type; }, "255"},
      {"type -1", [](ItemForm& f) { f.type = "-1"; }, 25, {0xFF}, [](auto& f) { return f.type; }, "255"},
      {"type text", [](ItemForm& f) { f.type = "abc"; }, 25, {0x00}, [](auto& f) { return f.type; }, "0"},
      {"strength 100", [](ItemForm& f) { f.strength = "100"; }, 31, {100}, [](auto& f) { return f.strength; }, "100"},
      {"strength 200", [](ItemForm& f) { f.strength = "200"; }, 31, {127}, [](auto& f) { return f.strength; }, "127"},
      {"strength -128", [](ItemForm& f) { f.strength = "-128"; }, 31, {0x80}, [](auto& f) { return f.strength; }, "-128"},
      {"extra power 200", [](ItemForm& f) { f.extraPower = "200"; }, 33, {200}, [](auto& f) { return f.extraPower; }, "-56"},
      {"extra power 300", [](ItemForm& f) { f.extraPower = "300"; }, 33, {0xFF}, [](auto& f) { return f.extraPower; }, "-1"},
      {"ep increase 999", [](ItemForm& f) { f.epIncrease = "999"; }, 32, {0xFF}, [](auto& f) { return f.epIncrease; }, "255"},
      {"special 12", [](ItemForm& f) { f.specialProperty = " 12x"; }, 34, {12}, [](auto& f) { return f.specialProperty; }, "12"},
      {"address $C80000", [](ItemForm& f) { f.descAddress = "$C80000"; }, 35, {0x00, 0x00, 0xC8, 0x00},
       [](auto& f) { return f.descAddress; }, "$C80000"},
      {"address 300", [](ItemForm& f) { f.descAddress = "300"; }, 35, {0x2C, 0x01, 0x00, 0x00},
       [](auto& f) { return f.descAddress; }, "$12C"},
      {"effect 5", [](ItemForm& f) { f.effect = 5; }, 29, {0x05, 0x00}, [](auto& f) { return std::to_string(f.effect); }, "5"},
  };
  RomFixture rom = RomFixture(kItemTableEnd);
  rom.PutGameString(ItemEntryAt(0), "Bread", 25).Put16(ItemEntryAt(0) + 29, 17);
  Open(rom);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from the bytes before the edit and replacing only the edited field makes the
    // comparison also catch a change to any other byte of the entry.
    std::vector<std::uint8_t> expected = Entry(0);
    for (std::size_t i = 0; i < c.bytes.size(); ++i) expected[c.field + i] = c.bytes[i];
    ItemForm form = ShowItem(workspace.items, 0);
    c.type(form);
    EXPECT_EQ(ApplyItemEdit(workspace, 0, form, feedback), 0);
    EXPECT_EQ(Entry(0), expected);
    EXPECT_EQ(c.shown(ShowItem(workspace.items, 0)), c.shownAfter);
    // Put the entry back for the next case.
    form = ShowItem(workspace.items, 0);
    // Effect 17 and the untouched name are what the fixture put there; the numeric fields all
    // started as 0.
    form.effect = 17;
    form.cost = form.type = form.strength = form.extraPower = form.epIncrease = form.specialProperty = "0";
    form.descAddress = "0";
    ApplyItemEdit(workspace, 0, form, feedback);
  }
  // Values are brought within their limits silently; none of the edits above raises a warning.
  EXPECT_TRUE(feedback.warnings.empty());
}

TEST_F(ItemFormTest, ApplyBuildsOwnershipFromTheBoxesOnly) {
  RomFixture rom = RomFixture(kItemTableEnd);
  rom.Put8(ItemEntryAt(0) + 28, 0x20).Put8(ItemEntryAt(1) + 28, 0x80).Put8(ItemEntryAt(2) + 28, 0x00);
  Open(rom);
  // A lone permanent bit comes back as both bits.
  ApplyItemEdit(workspace, 0, ShowItem(workspace.items, 0), feedback);
  // One box stands for two bits, so 0x20 is read as permanent and written as 0x20 + 0x40.
  EXPECT_EQ(Entry(0)[28], 0x60);
  ApplyItemEdit(workspace, 1, ShowItem(workspace.items, 1), feedback);
  EXPECT_EQ(Entry(1)[28], 0x80);

  ItemForm form = ShowItem(workspace.items, 2);
  // Unchecking infinite use is what sets 0x80 in the result.
  form.infiniteUse = false;
  form.chicken = form.poo = form.paula = true;
  ApplyItemEdit(workspace, 2, form, feedback);
  // 0x80 + 0x10 + 0x08 + 0x02 = 0x9A, the value the record must hold as well.
  EXPECT_EQ(Entry(2)[28], 0x80 | 0x10 | 0x08 | 0x02);
  EXPECT_EQ(workspace.items[2].ownership, 0x9A);
}

TEST_F(ItemFormTest, ApplyLeavesAnEffectTheChoiceCannotShow) {
  RomFixture rom = RomFixture(kItemTableEnd);
  rom.Put16(ItemEntryAt(0) + 29, 400).Put16(ItemEntryAt(1) + 29, 400);
  Open(rom);
  ItemForm form = ShowItem(workspace.items, 0);
  // The -1 means that nothing is selected. Applying such a form must keep the stored effect
  // instead of writing -1 over it, even though another field is edited at the same time.
  ASSERT_EQ(form.effect, -1);
  form.cost = "12";
  ApplyItemEdit(workspace, 0, form, feedback);
  EXPECT_EQ(workspace.items[0].effect, 400);
  // 400 is 0x190, so the low byte is 0x90 and the high byte, at offset 30, is 0x01.
  EXPECT_EQ(Entry(0)[29], 400 & 0xFF);
  EXPECT_EQ(Entry(0)[30], 400 >> 8);
  EXPECT_EQ(Entry(0)[26], 12);

  // Choosing an action writes it.
  form = ShowItem(workspace.items, 1);
  form.effect = 318;
  ApplyItemEdit(workspace, 1, form, feedback);
  EXPECT_EQ(workspace.items[1].effect, 318);
}

TEST_F(ItemFormTest, ApplyKeepsTwentyFourNameCharactersAndEveryGameByte) {
  RomFixture rom = RomFixture(kItemTableEnd);
  rom.PutGameString(ItemEntryAt(0), std::string(25, 'N'), 25);
  rom.PutGameString(ItemEntryAt(1), "A\xC8\x01\xFF", 25);
  Open(rom);

  ItemForm full = ShowItem(workspace.items, 0);
  EXPECT_EQ(full.name, std::string(25, 'N'));  // shown in full
  ApplyItemEdit(workspace, 0, full, feedback);
  // The field has 25 bytes, but an edited name keeps 24 so that a zero always ends it. Even an
  // unchanged form therefore shortens a name that fills the whole field.
  EXPECT_EQ(workspace.items[0].name, std::string(24, 'N'));
  // Letters are stored as their ASCII code plus 48: 'N' is 78, so the byte is 126.
  EXPECT_EQ(Entry(0)[23], 'N' + 48);
  EXPECT_EQ(Entry(0)[24], 0);

  // Bytes past ASCII survive the trip through the edit field unchanged.
  ItemForm odd = ShowItem(workspace.items, 1);
  ApplyItemEdit(workspace, 1, odd, feedback);
  EXPECT_EQ(workspace.items[1].name, "A\xC8\x01\xFF");
  EXPECT_EQ(ShowItem(workspace.items, 1).name, odd.name);
}

TEST_F(ItemFormTest, ApplySortsAgainAndReturnsTheItemsNewPosition) {
  RomFixture rom = RomFixture(kItemTableEnd);
  // The numbers run from 100 to 355, all three digits long, so sorting by name keeps the index
  // order. Item 70 is "M170" and only moves once it is renamed.
  for (int i = 0; i < kItemCount; ++i) rom.PutGameString(ItemEntryAt(i), "M" + std::to_string(i + 100), 25);
  Open(rom, ListOrder::ByName);
  int position = ItemPositionOfIndex(workspace.items, 70);
  ASSERT_GT(position, 0);
  ItemForm form = ShowItem(workspace.items, position);
  form.name = "Aardvark";
  // The old position is stale after this call, since the table was sorted again; only the returned
  // one still leads to the item.
  int moved = ApplyItemEdit(workspace, position, form, feedback);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(workspace.items[0].index, 70);
  EXPECT_EQ(ShowItem(workspace.items, moved).name, "Aardvark");

  // The stored order and the arrangement of the table must change together, because ApplyItemEdit
  // sorts by the stored order. In ROM order the position is the index, so item 70 stays at 70.
  workspace.itemListOrder = ListOrder::Original;
  ApplyItemListOrder(workspace.items, ListOrder::Original);
  EXPECT_EQ(ApplyItemEdit(workspace, 70, ShowItem(workspace.items, 70), feedback), 70);
}

TEST_F(ItemFormTest, ApplyReportsAFailedWriteAndKeepsWhatTheFileHolds) {
  // This test does not use Open, so no table has been read and the record's place in the image is
  // set by hand.
  workspace.items[0].romOffset = kItemTableOffset;
  workspace.items[0].cost = 7;
  TempDir dir;
  std::string path = ZeroRom(dir);
  // Set up after ZeroRom has created the file and before the stream opens it.
  WritesFail writesFail;
  ASSERT_TRUE(workspace.rom.stream.Open(path));  // writes fail, reads give 0
  ASSERT_TRUE(workspace.door.Attach(workspace.rom.stream, 0));
  workspace.rom.loaded = true;
  ItemForm form = ShowItem(workspace.items, 0);
  // Three different costs tell the outcomes apart: 7 was in memory, 500 was typed and 0 is in the
  // file. Ending at 0 shows that the record was neither left edited nor put back from a copy.
  form.cost = "500";
  EXPECT_EQ(ApplyItemEdit(workspace, 0, form, feedback), -1);
  ASSERT_EQ(feedback.warnings.size(), 1u);
  EXPECT_EQ(feedback.warnings[0].title, "Warning");
  EXPECT_NE(feedback.warnings[0].text.find(path), std::string::npos);
  EXPECT_EQ(workspace.items[0].cost, 0);  // the table was read again from the file
}

TEST_F(ItemFormTest, AnOutOfTablePositionOrAClosedImageWritesNothing) {
  Open(RomFixture(kItemTableEnd));
  std::vector<std::uint8_t> before = ReadFileBytes(m_path);
  ItemForm form;
  form.cost = "5";
  // Valid positions are 0 to 255. Those on either side are refused without a warning, unlike the
  // closed image below.
  EXPECT_EQ(ApplyItemEdit(workspace, 256, form, feedback), -1);
  EXPECT_EQ(ApplyItemEdit(workspace, -1, form, feedback), -1);
  EXPECT_EQ(ShowItem(workspace.items, 256).effect, -1);
  EXPECT_EQ(ReadFileBytes(m_path), before);

  // Without an open image the record keeps its values and the door says why.
  EXPECT_TRUE(feedback.warnings.empty());
  // The door lets go of the stream before it closes. The loaded flag stays set, so the refusal
  // comes from the door and not from that flag.
  workspace.door.Detach();
  workspace.rom.stream.Close();
  // A copy, so it still holds the old values if the edit changes the record.
  ItemRecord kept = workspace.items[0];
  form = ShowItem(workspace.items, 0);
  form.cost = "5";
  EXPECT_EQ(ApplyItemEdit(workspace, 0, form, feedback), -1);
  EXPECT_EQ(workspace.items[0].cost, kept.cost);
  EXPECT_EQ(workspace.items[0].name, kept.name);
  ASSERT_EQ(feedback.warnings.size(), 1u);
  EXPECT_EQ(feedback.warnings[0].text, kNoWritableRomText);
}

}  // namespace
}  // namespace tobrel
