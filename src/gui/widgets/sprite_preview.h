#pragma once

#include "core/gfx/sprite_render.h"

class QPainter;

namespace tobrel::gui {

// Paints a sprite's preview box with its top-left corner at (left, top): a black
// 64 x 80 box outlined with the painter's current pen, then the picture centred in it
// at one screen pixel per sprite pixel. Nothing outside the box is touched, and the
// painter's brush is left as it was.
void DrawSpritePreview(QPainter& painter, int left, int top, const SpritePreview& preview);

// The same for overworld sprite number `outsidePicture`, decoded from the image now.
void DrawSpritePreview(QPainter& painter, int left, int top, RomImage& rom, int outsidePicture);

}  // namespace tobrel::gui
