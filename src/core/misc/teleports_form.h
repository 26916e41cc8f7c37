#pragma once

#include <array>
#include <string>

#include "core/base/feedback.h"
#include "core/misc/teleports.h"
#include "core/rom/rom_image.h"

namespace tobrel {

// What the teleport editor's fields hold: 16 rows of name, X and Y edit field texts
// (UTF-8).
struct TeleportsForm {
  struct Row {
    std::string name;
    std::string x;
    std::string y;

    bool operator==(const Row&) const = default;
  };
  std::array<Row, kTeleportCount> rows;

  bool operator==(const TeleportsForm&) const = default;
};

TeleportsForm ShowTeleports(const TeleportTable& teleports);
// Writes all 16 rows, changed or not, row by row: the name (first 24 characters,
// padded with 0 to 25), then X and Y, each read as a number of at most 65535.
// Reports a failed write. Nothing happens without an open ROM.
void ApplyTeleportsChanges(RomImage& image, TeleportTable& teleports, const TeleportsForm& form);

}  // namespace tobrel
