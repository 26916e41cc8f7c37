#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tobrel {

// The text the editors' Find looks for. One buffer for both editors and the whole
// run; it holds game text (the names it is compared with are game text).
inline constexpr std::size_t kSearchTextLimit = 24;

// OK of the search dialog: the field's text (UTF-8) as game text, cut to its first
// 24 characters.
std::string SearchTextFromField(std::string_view fieldText);
// Stores what OK accepts into `searchText` and tells whether a Find goes on: an
// empty field ends the Find at once.
bool AcceptSearchText(std::string& searchText, std::string_view fieldText);
// Whether a name holds the search text, exactly as to case. The name ends at its
// first 0.
bool NameContains(std::string_view name, std::string_view searchText);
// The same with letters of either case matching ("slime" finds "Slime"): the table
// windows' filter.
bool NameContainsAnyCase(std::string_view name, std::string_view searchText);

}  // namespace tobrel
