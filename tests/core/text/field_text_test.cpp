/*
 * Checks how values are turned into the text of an edit field and back. The number tests come
 * first: showing in decimal or hex, then reading typed text, where junk, overflow and empty input
 * give a defined number instead of an error. The rest covers game text, which has one byte per
 * character, and its conversion to and from UTF-8.
 */
#include "core/text/field_text.h"

#include <gtest/gtest.h>

namespace tobrel {
namespace {

TEST(FieldText, ShowsNumbersInTheirTextForms) {
  EXPECT_EQ(ShowUnsigned(0), "0");
  EXPECT_EQ(ShowUnsigned(4294967295u), "4294967295");
  EXPECT_EQ(ShowUnsigned(0x80000000u), "2147483648");  // never a minus sign
  EXPECT_EQ(ShowHex(0), "$0");
  EXPECT_EQ(ShowHex(2748), "$ABC");
  EXPECT_EQ(ShowHex(0x1A2B), "$1A2B");
  EXPECT_EQ(ShowHex(4294967295u), "$FFFFFFFF");
  EXPECT_EQ(ShowSigned(-5), "-5");
  EXPECT_EQ(ShowSigned(0), "0");
  EXPECT_EQ(ShowSigned(127), "127");
  // The lowest 32-bit value has no positive counterpart, so it can't be shown by negating it
  // first.
  EXPECT_EQ(ShowSigned(static_cast<std::int32_t>(0x80000000u)), "-2147483648");
}

TEST(FieldText, ReadBoundedNumberCapsAtTheMaximumOnly) {
  struct Case {
    std::string_view text;
    std::uint32_t max;
    std::int64_t expected;
  };
  // Reading skips leading blanks, takes a sign and stops at the first character that isn't a
  // digit; a sign with no digit right after it gives 0. Only the maximum caps the result, but a
  // negative number too big for 32 bits stops at -2147483648.
  const Case cases[] = {
      {"300", 255, 255},
      {"255", 255, 255},
      {"  42abc", 255, 42},
      {"\t+7", 255, 7},
      {"abc", 255, 0},
      {"", 255, 0},
      {"-", 255, 0},
      {"- 5", 255, 0},
      {"-3", 255, -3},  // no lower bound: a one-byte field stores 253
      {"-1", 4294967295u, -1},
      {"-99999999999", 255, -2147483648LL},
      {"000000000000000000000012", 255, 12},
      {"0000000000000000000000012", 255, 1},  // the 25th character is cut off
      {"123456789012345678901234567890", 255, 255},
      {"123456789012345678901234567890", 4294967295u, 4294967295u},
      {"3000000000", 4294967295u, 3000000000LL},
      {"4294967296", 4294967295u, 4294967295LL},
      {"65535", 65535, 65535},
      {"65536", 65535, 65535},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadBoundedNumber(c.text, c.max), c.expected) << "'" << c.text << "' max " << c.max;
  }
}

TEST(FieldText, ReadBoundedSignedWrapsAndComparesSigned) {
  struct Case {
    std::string_view text;
    std::int32_t max;
    std::int32_t expected;
  };
  // The text becomes a signed 32-bit value first and is compared with the cap afterwards. So 128
  // is cut to 127, but 2147483648 has already wrapped to -2147483648 and passes as smaller than
  // the cap.
  const Case cases[] = {
      {"127", 127, 127},
      {"128", 127, 127},
      {"-128", 127, -128},
      {"-200", 127, -200},  // a one-byte field stores 56
      {"x", 127, 0},
      {"4294967295", 127, -1},  // wraps to -1, below the cap
      {"2147483648", 2147483647, -2147483648},
      {"4294967296", 127, 0},  // wraps to 0
      {"  -5zz", 127, -5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadBoundedSigned(c.text, c.max), c.expected) << "'" << c.text << "'";
  }
}

TEST(FieldText, ReadAddressTakesHexAfterADollarAndDecimalOtherwise) {
  struct Case {
    std::string_view text;
    std::uint32_t expected;
  };
  // Too large a number stops at 4294967295, while a minus sign wraps: $-10 is 16 below 2 to the
  // 32nd, or $FFFFFFF0. Blanks and a 0x after the dollar sign are skipped.
  const Case cases[] = {
      {"$1f", 31},
      {"$1F", 31},
      {"31", 31},
      {"$", 0},
      {"", 0},
      {"0x1F", 0},  // decimal reading stops at the x
      {"$0x1F", 31},
      {"$0x", 0},
      {"$FFFFFFFF", 4294967295u},
      {"$FFFFFFFFF", 4294967295u},
      {"99999999999", 4294967295u},
      {"$ 1A", 26},
      {"$C5F0A0", 0xC5F0A0},
      {"12g4", 12},
      {"-1", 4294967295u},
      {"$-10", 0xFFFFFFF0u},
      {"$000000000000000000000001", 0},  // the last digit is past 24 characters
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAddress(c.text), c.expected) << "'" << c.text << "'";
}

TEST(FieldText, EveryGameByteSurvivesAnEditField) {
  std::string all;
  // Starts at 1 because a zero byte ends the text, as the next test shows with "ab".
  for (int b = 1; b <= 255; ++b) all += static_cast<char>(b);
  std::string shown = GameTextToUtf8(all);
  // Bytes 1 to 127 take one byte each in UTF-8 and 128 to 255 take two, 383 in all.
  EXPECT_EQ(shown.size(), 127u + 2u * 128u);
  EXPECT_EQ(Utf8ToGameText(shown), all);
  for (int b = 1; b <= 255; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToGameText(GameTextToUtf8(one)), one) << b;
  }
}

TEST(FieldText, GameTextConversionsMapLatin1AndMarkWhatHasNoByte) {
  EXPECT_EQ(GameTextToUtf8("Ness"), "Ness");
  EXPECT_EQ(GameTextToUtf8("\xE9"), "\xC3\xA9");  // byte 233 shows as e-acute
  EXPECT_EQ(GameTextToUtf8(std::string_view("ab\0cd", 5)), "ab");
  struct Case {
    std::string_view utf8;
    std::string_view game;
  };
  // A whole character without a game byte gives one "?", but in a malformed sequence each byte
  // gives its own. The literals are split before "b" because a hex escape would otherwise take
  // that letter as another digit.
  const Case cases[] = {
      {"\xC3\xA9", "\xE9"},
      {"\xC3\xBF", "\xFF"},
      {"a\xE2\x82\xAC"
       "b",
       "a?b"},                    // the euro sign has no game byte
      {"\xF0\x9F\x98\x80", "?"},  // nor has an emoji
      {"a\xFF"
       "b",
       "a?b"},                  // a stray byte
      {"\xC3", "?"},            // a cut sequence
      {"\xC0\xAF", "??"},       // an overlong form
      {"\xED\xA0\x80", "???"},  // an encoded surrogate
      {std::string_view("ab\0cd", 5), "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToGameText(c.utf8), c.game);
}

}  // namespace
}  // namespace tobrel
