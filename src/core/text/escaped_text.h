#pragma once

#include <string>
#include <string_view>

namespace tobrel {

// Game text may hold any byte, control characters included, and a terminal or a
// report must never receive those raw. Texts are printed with each C0 or C1 control
// character and DEL as "\xHH" (its game character number) and a backslash as "\\";
// texts typed into a field read those two escapes back, so a printed text can be
// typed in again.
std::string EscapeText(std::string_view utf8);
// An escaped text in double quotes, as a report line shows it: a quote inside is \",
// so the quotes around it stay the text's ends.
std::string QuotedText(std::string_view escaped);
std::string UnescapeText(std::string_view typed);

}  // namespace tobrel
