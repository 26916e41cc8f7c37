/*
 * Tells "nothing open" (`NoRom`) apart from "open, but no known title" (`Unrecognized`).
 */
#pragma once

namespace tobrel {

enum class RomKind : int { NoRom = -1, Unrecognized = 0, EarthBound = 1, Mother2 = 2 };

}  // namespace tobrel
