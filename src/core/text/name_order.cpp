/*
 * Orders names without regard to ASCII case, independent of the locale. Both functions share one
 * upper-casing step, which must stay common to them for their orders to agree.
 */
#include "core/text/name_order.h"

#include <algorithm>

namespace tobrel {
namespace {

unsigned char UpperAscii(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

}  // namespace

int CompareNamesUpperCased(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t k = 0; k < common; ++k) {
    // Upper-casing matters for characters between Z and a: "ab" sorts before "a_".
    unsigned char x = UpperAscii(a[k]);
    unsigned char y = UpperAscii(b[k]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string UpperCasedName(std::string_view name) {
  std::string upper(name.size(), '\0');
  std::transform(name.begin(), name.end(), upper.begin(), [](char c) { return static_cast<char>(UpperAscii(c)); });
  return upper;
}

}  // namespace tobrel
