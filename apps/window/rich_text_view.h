// Draws read rich text into a rectangle: word-wrapped lines, each aligned as
// its markup says, optionally centred in height, clipped to the rectangle.
#pragma once

#include <imgui.h>

#include "fonts.h"
#include "form/rich_text.h"

namespace vellmora::window {

struct TextBox {
    ImVec2 min;
    ImVec2 max;
};

// `normal_px` is the pixel height of the default text size.
void draw_rich_text(ImDrawList& list, const form::RichText& text, TextBox box, float normal_px,
                    const Fonts& fonts, ImU32 default_color);

}  // namespace vellmora::window
