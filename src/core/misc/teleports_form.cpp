/*
 * Converts teleport records to editable texts and back. Applying parses each row and passes it to
 * the teleport writers, which update the ROM stream and the record together, so the table then
 * holds the stored values rather than the typed ones.
 */
#include "core/misc/teleports_form.h"

#include "core/rom/game_string.h"
#include "core/text/field_text.h"

namespace tobrel {
namespace {

constexpr std::uint32_t kCoordinateMax = 65535;

}  // namespace

TeleportsForm ShowTeleports(const TeleportTable& teleports) {
  TeleportsForm form;
  for (std::size_t i = 0; i < form.rows.size(); ++i) {
    const TeleportRecord& record = teleports[i];
    // GameText stops at the first 0, so characters stored after it are not shown, and applying the
    // form replaces them with padding.
    form.rows[i] = {GameTextToUtf8(GameText(record.name)), ShowUnsigned(record.x),
                    ShowUnsigned(record.y)};
  }
  return form;
}

void ApplyTeleportsChanges(RomImage& image, TeleportTable& teleports, const TeleportsForm& form) {
  if (!image.loaded) return;
  RomStream& stream = image.stream;
  for (std::size_t i = 0; i < form.rows.size(); ++i) {
    TeleportRecord& record = teleports[i];
    const TeleportsForm::Row& row = form.rows[i];
    WriteTeleportName(record, stream, ReadTextField(row.name));
    // The reader's result lies between -2147483648 and the maximum; the writer keeps
    // its low 16 bits, so -1 stores 65535.
    WriteTeleportX(record, stream,
                   static_cast<std::int32_t>(ReadBoundedNumber(row.x, kCoordinateMax)));
    WriteTeleportY(record, stream,
                   static_cast<std::int32_t>(ReadBoundedNumber(row.y, kCoordinateMax)));
  }
}

}  // namespace tobrel
