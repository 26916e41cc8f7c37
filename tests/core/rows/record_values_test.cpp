/*
 * Checks typed field values from both ends. StrictValueError judges a text against what its field
 * can store and gives either nothing or a full message, while StoredValueNotes compares typed
 * texts with the texts read back and reports those whose value changed. Both work from the field
 * specs of the enemy and item tables, which the tests find by key. No ROM is loaded: the cases are
 * plain strings.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/rows/record_fields.h"

namespace tobrel {
namespace {

// Throws on an unknown key, so a misspelled case fails instead of testing some other field. The
// reference points into the storage behind the span, which has to outlive it.
const FieldSpec& Spec(std::span<const FieldSpec> specs, std::string_view key) {
  for (const FieldSpec& spec : specs) {
    if (spec.key == key) return spec;
  }
  throw std::logic_error("no field " + std::string(key));
}

TEST(StrictValueError, TakesOnlyWhatTheFieldStoresAsWritten) {
  struct Case {
    std::string_view key;
    // Chooses the specs in which the key is looked up: item fields if true, enemy fields if false.
    bool item;
    std::string text;
    // Empty means the text is accepted; otherwise the message must match to the letter.
    std::optional<std::string> error;
  };
  // The limits follow each field's stored form: extraPower is a signed byte, so 200 is refused
  // although it would fit an unsigned one. A leading zero passes, a plus sign doesn't.
  const Case cases[] = {
      {"hp", false, "65535", std::nullopt},
      {"hp", false, "051", std::nullopt},
      {"hp", false, "0", std::nullopt},
      {"hp", false, "65536", "\"65536\" is not a whole number from 0 to 65535"},
      {"hp", false, "-1", "\"-1\" is not a whole number from 0 to 65535"},
      {"hp", false, "+5", "\"+5\" is not a whole number from 0 to 65535"},
      {"hp", false, "", "\"\" is not a whole number from 0 to 65535"},
      {"experience", false, "4294967295", std::nullopt},
      {"strength", true, "-128", std::nullopt},
      {"extraPower", true, "200", "\"200\" is not a whole number from -128 to 127"},
      {"cost", true, "65526", "\"65526\" is not a whole number from 0 to 65525"},
      {"theFlag", false, "2", "\"2\" is not a whole number from 0 to 1"},
      {"outsidePicture", false, "463", std::nullopt},
      {"startText", false, "$c7a1b2", std::nullopt},
      {"startText", false, "13082034", std::nullopt},
      {"startText", false, "$123456789", "\"$123456789\" is not an address: \"$\" and up to 8 hexadecimal digits, or a "
                                          "whole number from 0 to 4294967295"},
      {"argument1", false, "none", std::nullopt},
      {"argument1", false, "nine", "\"nine\" is not an enemy index, an item number or none"},
      {"name", false, "Mr. Batty\\xE9", std::nullopt},
      {"name", false, std::string(24, 'A'), std::nullopt},
      {"name", false, "\xC3\x90", "\"\xC3\x90\" has a character the game text can't store"},
      {"name", false, "\\x00A", "\"\\x00A\" has a character the game text can't store"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.text);
    EXPECT_EQ(StrictValueError(Spec(c.item ? ItemFieldSpecs() : EnemyFieldSpecs(), c.key), c.text), c.error);
  }
}

TEST(StoredValueNotes, NameEachFieldNotStoredAsTypedOnce) {
  const auto specs = EnemyFieldSpecs();
  // Both lists run parallel to the specs: entry i belongs to specs[i].
  std::vector<std::string> typed(specs.size(), "0");
  std::vector<std::string> stored(specs.size(), "0");
  typed[0] = stored[0] = "Crow";
  auto at = [&](std::string_view key) {
    for (std::size_t i = 0; i < specs.size(); ++i) {
      if (specs[i].key == key) return i;
    }
    return specs.size();
  };
  // One byte can't hold -5, so it wraps round: 256 - 5 = 251.
  typed[at("speed")] = "-5";
  stored[at("speed")] = "251";
  typed[at("hp")] = "051";  // the value typed, spelled otherwise
  stored[at("hp")] = "51";
  typed[at("startText")] = "$c7a1b2";
  stored[at("startText")] = "$C7A1B2";
  typed[at("name")] = "A very long name indeed!!";
  stored[at("name")] = "A very long name indeed!";
  std::vector<StoredValueNote> notes = StoredValueNotes(specs, typed, stored);
  // Four fields differ in spelling but only two in value: 051 is 51, and the case of hexadecimal
  // digits doesn't matter. The notes come in field order, so the name precedes the speed although
  // it was set last.
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(StoredValueText(notes[0]), "name \"A very long name indeed!!\" was stored as \"A very long name indeed!\"");
  EXPECT_EQ(StoredValueText(notes[1], "Speed"), "Speed \"-5\" was stored as 251");
}

}  // namespace
}  // namespace tobrel
