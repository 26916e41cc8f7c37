/*
 * Prepares the text to search for and matches it against names, both as game text.
 */
#include "core/text/search_text.h"

#include <algorithm>

#include "core/text/field_text.h"

namespace tobrel {

std::string SearchTextFromField(std::string_view fieldText) {
  std::string text = Utf8ToGameText(fieldText);
  if (text.size() > kSearchTextLimit) text.resize(kSearchTextLimit);
  return text;
}

bool AcceptSearchText(std::string& searchText, std::string_view fieldText) {
  // The old search text is replaced even when the new one is empty.
  searchText = SearchTextFromField(fieldText);
  return !searchText.empty();
}

bool NameContains(std::string_view name, std::string_view searchText) {
  // Without a 0, find gives npos and the whole name is kept.
  name = name.substr(0, name.find('\0'));
  return name.find(searchText) != std::string_view::npos;
}

bool NameContainsAnyCase(std::string_view name, std::string_view searchText) {
  name = name.substr(0, name.find('\0'));
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const auto found = std::search(name.begin(), name.end(), searchText.begin(), searchText.end(),
                                 [&lower](char a, char b) { return lower(a) == lower(b); });
  // An empty search text matches every name; std::search alone would return the end for an empty
  // name.
  return searchText.empty() || found != name.end();
}

}  // namespace tobrel
