// Names compare with a-z upper-cased, byte by byte as unsigned values, a prefix first;
// the upper-cased keys the list orders sort by must compare the same way.
#include "core/text/name_order.h"

#include <gtest/gtest.h>

#include <string>

namespace tobrel {
namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

TEST(NameOrder, UpperCasedKeysCompareAsTheNamesDo) {
  struct Case {
    std::string a;
    std::string b;
    int expected;
  };
  const Case cases[] = {
      {"apple", "APPLE", 0},         // case alone makes no difference
      {"Bat", "bat man", -1},        // a prefix comes first
      {"_x", "ax", 1},               // "ax" is compared as "AX", and '_' comes after 'A'
      {"_x", "[x", 1},               // '_' and '[' are left as they are
      {"z", "\x80", -1},             // bytes above 127 are unsigned, so after letters
      {"Zebra", "apple", 1},
      {"", "a", -1},
      {"a\xff", "A\x7f", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    const int names = Sign(CompareNamesUpperCased(c.a, c.b));
    const int keys = Sign(UpperCasedName(c.a).compare(UpperCasedName(c.b)));
    EXPECT_EQ(names, keys);
    EXPECT_EQ(names, c.expected);
  }
}

}  // namespace
}  // namespace tobrel
