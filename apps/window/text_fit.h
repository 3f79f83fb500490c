// Measuring text the way ImGui draws it, without walking further into a text
// than its rect can show: a text of any length costs what its visible part
// costs.
#pragma once

#include <imgui.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "fonts.h"

namespace vellmora::window {

// The width of one line of `text` drawn with `font` at `px`, measured only as
// far as `limit`: past it, some width above `limit` is returned.
float line_width(const ImFont& font, float px, std::string_view text, float limit = FLT_MAX);

// How many bytes from the start of `text` fit in `width` on one line, cut at
// a character's start; `width_out`, when given, gets their width.
std::size_t fitting_bytes(const ImFont& font, float px, std::string_view text, float width,
                          float* width_out = nullptr);

struct FittedLine {
    ImFont* font = nullptr;
    float px = 0;
    FontSize size = FontSize::normal;
    std::string_view text;  // the whole text, or the start of it that fits
    bool cut = false;       // then an ellipsis follows `text`
};

// One line in `width` at one size: the whole text, or as much as fits with
// room for an ellipsis after it.
FittedLine cut_line(ImFont* font, float px, std::string_view text, float width);

// One line in `width`: at the wanted size when it fits, else at the largest
// smaller size that fits, never below the small size; a text too long even
// then is cut, leaving room for an ellipsis.
FittedLine fit_line(const Fonts& fonts, FontSize wanted, bool bold, std::string_view text,
                    float width);

// Draws a fitted line at `at` (its top-left), its ellipsis included.
void draw_fitted_line(ImDrawList& list, const FittedLine& line, ImVec2 at, ImU32 color,
                      const ImVec4* clip = nullptr);

// A short, one-line quotation of a text for the log.
std::string quoted_start(std::string_view text);

}  // namespace vellmora::window
