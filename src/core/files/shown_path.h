#pragma once

#include <string>
#include <string_view>

namespace tobrel {

// A file name as it appears in a message: a name may hold any byte but "/" and 0, and a
// terminal or a message box must never receive control characters raw, so each C0 or
// C1 control character and DEL is shown as "\xHH".
std::string ShownPath(std::string_view path);

}  // namespace tobrel
