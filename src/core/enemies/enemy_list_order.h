#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/base/feedback.h"
#include "core/enemies/enemy_table.h"
#include "core/text/list_order.h"

namespace tobrel {

// Entry i is the `index` of the enemy the game's own order puts at list position i.
inline constexpr std::array<std::uint8_t, kEnemyCount> GameOrderTable = {
    54,  158, 120, 213, 133, 128, 63,  130, 129, 201,  //
    110, 112, 4,   208, 36,  175, 53,  227, 21,  24,   //
    23,  31,  78,  109, 198, 6,   8,   149, 80,  50,   //
    0,   169, 25,  172, 143, 56,  27,  40,  179, 75,   //
    188, 77,  121, 116, 117, 76,  29,  107, 156, 210,  //
    144, 138, 87,  7,   211, 101, 196, 225, 153, 5,    //
    2,   221, 58,  97,  206, 157, 44,  92,  168, 191,  //
    209, 9,   148, 89,  190, 64,  103, 91,  3,   69,   //
    131, 222, 22,  32,  135, 60,  151, 55,  37,  176,  //
    41,  180, 42,  11,  90,  1,   170, 10,  88,  123,  //
    152, 205, 136, 202, 139, 145, 204, 229, 105, 51,   //
    61,  122, 28,  46,  47,  154, 57,  38,  177, 79,   //
    134, 124, 113, 108, 59,  39,  178, 30,  17,  95,   //
    100, 195, 127, 200, 48,  181, 65,  104, 132, 150,  //
    226, 15,  14,  125, 71,  72,  207, 83,  52,  99,   //
    45,  147, 118, 155, 119, 111, 81,  93,  192, 94,   //
    193, 106, 66,  183, 12,  67,  184, 73,  186, 98,   //
    70,  115, 199, 126, 34,  35,  174, 19,  146, 141,  //
    142, 26,  173, 82,  189, 137, 18,  114, 16,  96,   //
    43,  194, 20,  171, 84,  223, 13,  62,  85,  68,   //
    185, 102, 197, 49,  182, 86,  74,  187, 140, 203,  //
    215, 216, 33,  217, 218, 219, 220, 228, 159, 160,  //
    161, 224, 166, 163, 164, 167, 162, 214, 165, 212,  //
};

// Exchanges two whole records (`index` and `romOffset` travel with them).
void SwapEnemyRecords(EnemyTable& table, int a, int b);

// The three sorts rearrange the table in place and write nothing to the ROM. They are
// the plain selection sorts the program has always used, so ties come out the same.
// By name: ascending by the name with a-z upper-cased, bytes compared unsigned, a
// prefix first; equal names by `index`.
void SortEnemiesByName(EnemyTable& table);
// Position i holds the enemy whose `index` is GameOrderTable[i].
void SortEnemiesByGameOrder(EnemyTable& table);
// ROM order: position p holds the enemy of `index` p.
void SortEnemiesByIndex(EnemyTable& table);
// The sort of `order` (by name, game order, original order).
void ApplyListOrder(EnemyTable& table, ListOrder order);

// The first position whose record has `index`, or -1.
int FindEnemyPosition(const EnemyTable& table, int index);

// A View menu command of the enemy editor (16, 17 or 18): plays the order sound,
// makes `order` the current enemy order and sorts the table. Returns the new position
// of the enemy that stood at `shownPosition` (the enemy choice's selection), or -1
// when there was no selection. The caller refills the enemy choice, rewrites the View
// menu with EnemyViewMenuEntries and shows the returned position.
int ChangeEnemyListOrder(EnemyTable& enemies, ListOrder& current, ListOrder order, int shownPosition, Feedback& feedback);

// The order items at positions 2, 3 and 4 of the View menu once `order` is chosen:
// ids 18, 16 and 17, the chosen one checked. After the original order the game-order
// item reads "&List by Game &Order", as the menu always has had it; otherwise "List by
// &Game Order", whose mnemonic is not the original order's O.
std::array<ViewMenuEntry, 3> EnemyViewMenuEntries(ListOrder order);

}  // namespace tobrel
