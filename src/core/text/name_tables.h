#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tobrel {

// Display names of music track numbers and battle action numbers. The ROM stores
// only the numbers; the entry's place, never its text, stands for the value, so
// repeated texts are separate entries.
extern const std::array<std::string_view, 192> MusicNames;
extern const std::array<std::string_view, 319> ActionNames;

// The name of a number, or "Unknown (N)" for a number past the table: the ROM's
// fields are wider than the tables, and no lookup may read past the last entry.
std::string MusicNameOrUnknown(std::uint32_t number);
std::string ActionNameOrUnknown(std::uint32_t number);
// "Unknown (N)": how a stored number that a list has no entry for is shown.
std::string UnknownValueText(std::uint32_t number);

}  // namespace tobrel
