/*
 * Measures UTF-8 text by adding up ImGui's character advances, and uses that to shorten a line or
 * pick a smaller font for it. line_width and fitting_bytes both step through advance, so they
 * agree on every width; cut_line and fit_line build on them and return a FittedLine that
 * draw_fitted_line paints. A FittedLine only views the caller's text, which must outlive it.
 */
#include "text_fit.h"

#include <imgui_internal.h>

#include <array>

namespace vellmora::window {
namespace {

constexpr const char* ellipsis = "\xE2\x80\xA6";  // U+2026

// The advance of the next character, as ImFont::CalcTextSizeA takes it.
float advance(const ImFont& font, float scale, const char*& at, const char* end) {
    unsigned int character = 0;
    int length = ImTextCharFromUtf8(&character, at, end);
    // Moving at least one byte keeps the measuring loops from standing still.
    at += length > 0 ? length : 1;
    // Done before the cast below, which could otherwise turn a code point too large for ImWchar
    // into some other character.
    if (character > IM_UNICODE_CODEPOINT_MAX) character = IM_UNICODE_CODEPOINT_INVALID;
    return font.GetCharAdvance(static_cast<ImWchar>(character)) * scale;
}

}  // namespace

float line_width(const ImFont& font, float px, std::string_view text, float limit) {
    const float scale = px / font.FontSize;
    const char* at = text.data();
    const char* end = at + text.size();
    // With a limit of 100 and characters 30 wide, the sum goes 30, 60, 90, 120 and stops there,
    // however long the text is.
    float width = 0;
    while (at < end && width <= limit) width += advance(font, scale, at, end);
    return width;
}

std::size_t fitting_bytes(const ImFont& font, float px, std::string_view text, float width,
                          float* width_out) {
    const float scale = px / font.FontSize;
    const char* at = text.data();
    const char* end = at + text.size();
    float used = 0;
    while (at < end) {
        // A copy, so that a character that does not fit leaves `at` before it: at width 100 and 30
        // per character, three are kept.
        const char* next = at;
        float step = advance(font, scale, next, end);
        if (used + step > width) break;
        used += step;
        at = next;
    }
    if (width_out != nullptr) *width_out = used;
    return static_cast<std::size_t>(at - text.data());
}

FittedLine cut_line(ImFont* font, float px, std::string_view text, float width) {
    FittedLine line{font, px, FontSize::normal, text, false};
    if (line_width(*font, px, text, width) <= width) return line;
    // Negative when the ellipsis alone is too wide; the room then counts as 0.
    const float room = width - line_width(*font, px, ellipsis);
    line.text = text.substr(0, fitting_bytes(*font, px, text, room > 0 ? room : 0));
    line.cut = true;
    return line;
}

FittedLine fit_line(const Fonts& fonts, FontSize wanted, bool bold, std::string_view text,
                    float width) {
    // The first size that fits wins, so these must run from largest to smallest.
    constexpr std::array smaller{FontSize::big, FontSize::large, FontSize::normal, FontSize::small};
    FittedLine line;
    for (FontSize size : smaller) {
        if (size_factor(size) > size_factor(wanted)) continue;
        // Drawn at the size the font is rasterised at: scaled glyphs land
        // between pixels and stand unevenly apart. (A font that stands in
        // for one not yet rasterised is scaled to that size for a frame.)
        ImFont* font = fonts.get(size, bold);
        line = {font, fonts.px(size), size, text, false};
        if (line_width(*line.font, line.px, text, width) <= width) return line;
    }
    // Even the small size is too wide: as much as fits, then the ellipsis.
    FittedLine cut = cut_line(line.font, line.px, text, width);
    // cut_line knows only the pixel height and fills in the normal size, so the real one is put
    // back.
    cut.size = line.size;
    return cut;
}

void draw_fitted_line(ImDrawList& list, const FittedLine& line, ImVec2 at, ImU32 color,
                      const ImVec4* clip) {
    const char* begin = line.text.data();
    at = ImVec2(IM_FLOOR(at.x), IM_FLOOR(at.y));
    // The end is passed because the view need not end in a NUL.
    list.AddText(line.font, line.px, at, color, begin, begin + line.text.size(), 0, clip);
    if (line.cut) {
        ImVec2 after(at.x + line_width(*line.font, line.px, line.text), at.y);
        list.AddText(line.font, line.px, after, color, ellipsis, nullptr, 0, clip);
    }
}

std::string quoted_start(std::string_view text) {
    constexpr std::size_t shown = 48;
    std::string quoted = "\"";
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Counts characters by their first bytes, so the 49th ends the loop at a character's
        // start; exactly 48 get no dots.
        if ((c & 0xC0) != 0x80 && ++count > shown) break;
        // Line breaks and tabs become blanks, which keeps the quotation on one line.
        quoted += c < 0x20 ? ' ' : static_cast<char>(c);
    }
    if (i < text.size()) quoted += "...";
    return quoted + "\"";
}

}  // namespace vellmora::window
