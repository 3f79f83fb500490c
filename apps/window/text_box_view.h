// A read-only text box: the text wrapped at blanks to the box's width and
// shown in a read-only ImGui multi-line field, so that a player can select it
// and copy it (an error message, say). A text taller than the box scrolls.
//
// ImGui's own wrapped text draws every glyph of the text into one draw list,
// which fails outright for tens of thousands of characters; the field draws
// only its visible lines, so the wrapping is done here, once per text, width
// and font, with line breaks put into a copy of the text. Copying gives the
// text as it was, without those breaks.
#pragma once

#include <imgui.h>

#include <climits>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellmora::window {

// The text with line breaks where it wraps: a blank at which a line wraps
// becomes the break; a word wider than a whole line is cut with an added one.
struct WrappedText {
    std::string shown;
    std::vector<std::size_t> added;  // offsets in `shown` of the added breaks, ascending
    int lines = 1;
    bool complete = true;  // false when wrapping stopped at `max_lines`

    // The offset in the original text of an offset in `shown`.
    std::size_t original_offset(std::size_t shown_offset) const;
};

// Wrapping stops once the text has passed `max_lines`: a text that is to
// be measured against its box is not wrapped to its end.
WrappedText wrap_at_blanks(const ImFont& font, float px, std::string_view text, float width,
                           int max_lines = INT_MAX);

class TextBoxView {
public:
    // Draws the text box at the current cursor position, in the first of
    // `fonts` that shows the text whole. False when none does: the text
    // scrolls, in the first.
    bool draw(const char* id, std::string_view text, ImVec2 size, std::span<ImFont* const> fonts,
              ImU32 color);

private:
    const ImFont* first_font_ = nullptr;
    const ImFont* last_font_ = nullptr;
    ImFont* font_ = nullptr;
    float width_ = 0;
    std::string source_;
    WrappedText wrapped_;
    bool fits_ = true;
};

}  // namespace vellmora::window
