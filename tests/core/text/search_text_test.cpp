/*
 * Checks how a search field's text is stored and then matched against names. The field arrives as
 * UTF-8 and is kept as game text, one byte a character, which the accept step puts into the
 * caller's string. Matching comes in two kinds, one exact as to case and one that folds letters.
 */
#include "core/text/search_text.h"

#include <gtest/gtest.h>

namespace tobrel {
namespace {

TEST(SearchText, KeepsTheFirst24CharactersAsGameText) {
  struct Case {
    std::string_view field;
    std::string_view stored;
  };
  const Case cases[] = {
      {"Ness", "Ness"},
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwx"},
      // Characters, not UTF-8 bytes, are counted: 24 e-acutes fit.
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9"
       "\xC3\xA9",
       "\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9"
       "\xE9\xE9"},
      {"", ""},
  };
  // A cut at 24 bytes would keep only 12 of the e-acutes, as each takes two bytes in UTF-8.
  for (const Case& c : cases) EXPECT_EQ(SearchTextFromField(c.field), c.stored);
}

TEST(SearchText, AnEmptyFieldEndsTheFindAndReplacesTheOldText) {
  std::string searchText = "Old";
  EXPECT_TRUE(AcceptSearchText(searchText, "Star"));
  EXPECT_EQ(searchText, "Star");
  // False means there is nothing to find, yet the string is still overwritten: "Star" doesn't
  // survive.
  EXPECT_FALSE(AcceptSearchText(searchText, ""));
  EXPECT_EQ(searchText, "");
}

TEST(SearchText, NamesMatchExactlyAsToCase) {
  EXPECT_TRUE(NameContains("Cracked Bat", "Bat"));
  EXPECT_TRUE(NameContains("Ness", "Ness"));
  EXPECT_FALSE(NameContains("Ness", "ness"));
  // The explicit length 5 carries the bytes after the 0 into the view; built from the literal
  // alone it would stop at "Ab" and prove nothing.
  EXPECT_FALSE(NameContains(std::string_view("Ab\0Cd", 5), "Cd"));  // the name ends at its 0
}

TEST(SearchText, TheFilterMatchesLettersOfEitherCase) {
  struct Case {
    std::string_view name;
    std::string_view text;
    bool found;
  };
  const Case cases[] = {
      {"Slime Generator", "slime", true},
      {"Slime Generator", "GENERATOR", true},
      {"Ness", "nEsS", true},
      {"Ness", "", true},
      {"Ness", "Nest", false},
      {"Mr. Batty", "batty", true},
      {std::string_view("Ab\0Cd", 5), "cd", false},  // the name ends at its 0
      {"[Bat]", "{bat}", false},                     // only letters fold
  };
  // '[' (0x5B) and '{' (0x7B) differ by 0x20, just as 'A' and 'a' do, so folding every byte by
  // that bit would wrongly match the last case.
  for (const Case& c : cases)
    EXPECT_EQ(NameContainsAnyCase(c.name, c.text), c.found) << c.name << " / " << c.text;
}

}  // namespace
}  // namespace tobrel
