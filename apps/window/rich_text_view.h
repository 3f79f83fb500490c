// Draws read rich text into a rectangle: word-wrapped lines, each aligned as
// its markup says, optionally centred in height, clipped to the rectangle.
// Only what the rectangle shows is measured and drawn.
#pragma once

#include <imgui.h>

#include "fonts.h"
#include "form/rich_text.h"

namespace vellmora::window {

struct TextBox {
    ImVec2 min;
    ImVec2 max;
};

// `normal_px` is the pixel height of the default text size. False when the
// text does not fit the rectangle even at the smallest step, and is clipped.
bool draw_rich_text(ImDrawList& list, const form::RichText& text, TextBox box, float normal_px,
                    const Fonts& fonts, ImU32 default_color);

}  // namespace vellmora::window
