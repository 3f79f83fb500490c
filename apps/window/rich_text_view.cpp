#include "rich_text_view.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "text_fit.h"

namespace vellmora::window {
namespace {

FontSize font_size(form::TextSize size) {
    switch (size) {
        case form::TextSize::large:
            return FontSize::big;
        case form::TextSize::small:
            return FontSize::small;
        case form::TextSize::normal:
            break;
    }
    return FontSize::normal;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

// One run of text in one style: a word, part of a word too long for a row,
// or the blanks between words. It points into the rich text it came from.
struct Piece {
    std::string_view text;
    ImFont* font = nullptr;
    float px = 0;
    ImU32 color = 0;
    bool blank = false;
    float width = 0;
};

struct Row {
    std::vector<Piece> pieces;
    form::Align align = form::Align::left;
    float width = 0;
    float ascent = 0;
    float height = 0;
};

struct Layout {
    std::vector<Row> rows;
    float height = 0;
    bool complete = true;  // false when laying out stopped below the box
};

void finish(Row& row, float line_px) {
    // Blanks at the end of a wrapped row would push right-aligned text off
    // its edge.
    while (!row.pieces.empty() && row.pieces.back().blank) {
        row.width -= row.pieces.back().width;
        row.pieces.pop_back();
    }
    for (const auto& piece : row.pieces) {
        row.ascent = std::max(row.ascent, piece.font->Ascent * piece.px / piece.font->FontSize);
        row.height = std::max(row.height, piece.px * 1.2f);
    }
    if (row.height == 0) row.height = line_px * 1.2f;  // an empty line still takes its place
}

// Rows are laid out only until they pass `max_height`: what lies below the
// box is never measured, so a text of any length costs what the box shows.
Layout wrap(const form::RichText& text, float width, float normal_px, float shrink,
            const Fonts& fonts, ImU32 default_color, float max_height) {
    Layout layout;
    Row row;
    bool wrapped = false;
    auto next_row = [&](form::Align align, bool by_wrapping) {
        finish(row, normal_px);
        layout.height += row.height;
        layout.rows.push_back(std::move(row));
        row = Row{};
        row.align = align;
        wrapped = by_wrapping;
        return layout.height <= max_height;
    };

    for (const auto& line : text.lines) {
        row = Row{};
        row.align = line.align;
        wrapped = false;
        for (const auto& span : line.spans) {
            FontSize size = font_size(span.size);
            ImFont* font = fonts.get(size, span.bold);
            // At the full size, drawn at the size the font was rasterised
            // at, so that the glyphs stand on whole pixels.
            const float px = shrink == 1.0f ? fonts.px(size) : normal_px * size_factor(size);
            Piece style{{},
                        font,
                        px,
                        span.color
                            ? IM_COL32(span.color->r, span.color->g, span.color->b, span.color->a)
                            : default_color,
                        false,
                        0};
            std::string_view rest = span.text;
            while (!rest.empty()) {
                const bool is_blank = blank(rest.front());
                std::size_t end = 0;
                while (end < rest.size() && blank(rest[end]) == is_blank) ++end;
                Piece piece = style;
                piece.blank = is_blank;
                piece.text = rest.substr(0, end);
                rest.remove_prefix(end);
                if (is_blank) {
                    // The blank where a line was broken is not shown at the
                    // start of the next row; blanks the author put at a
                    // line's start are.
                    if (wrapped && row.pieces.empty()) continue;
                    piece.width = line_width(*piece.font, piece.px, piece.text, width);
                    row.width += piece.width;
                    row.pieces.push_back(piece);
                    continue;
                }
                // A word goes to the next row when it does not fit after what
                // is there; a word wider than a whole row is cut across rows.
                while (!piece.text.empty()) {
                    float word = line_width(*piece.font, piece.px, piece.text, width);
                    if (row.width + word <= width) {
                        piece.width = word;
                        row.width += word;
                        row.pieces.push_back(piece);
                        break;
                    }
                    if (row.width > 0) {
                        if (!next_row(line.align, true)) return layout.complete = false, layout;
                        continue;
                    }
                    float used = 0;
                    std::size_t fits =
                        fitting_bytes(*piece.font, piece.px, piece.text, width, &used);
                    if (fits == 0) fits = std::min<std::size_t>(1, piece.text.size());
                    Piece part = piece;
                    part.text = piece.text.substr(0, fits);
                    part.width = used;
                    row.width += used;
                    row.pieces.push_back(part);
                    piece.text.remove_prefix(fits);
                    if (!next_row(line.align, true)) return layout.complete = false, layout;
                }
            }
        }
        if (!next_row(line.align, false) && &line != &text.lines.back())
            return layout.complete = false, layout;
    }
    return layout;
}

}  // namespace

bool draw_rich_text(ImDrawList& list, const form::RichText& text, TextBox box, float normal_px,
                    const Fonts& fonts, ImU32 default_color) {
    float width = box.max.x - box.min.x;
    float height = box.max.y - box.min.y;
    // A title longer than its rect is drawn somewhat smaller rather than
    // losing its last line; past that it is clipped.
    constexpr float room = 1.02f;
    Layout layout;
    for (float shrink : {1.0f, 0.9f, 0.8f, 0.7f, 0.6f}) {
        layout = wrap(text, width, normal_px * shrink, shrink, fonts, default_color, height * room);
        if (layout.complete && layout.height <= height * room) break;
    }
    const bool fits = layout.complete && layout.height <= height * room;
    float y = box.min.y;
    if (text.middle && fits) y += std::max(0.0f, (height - layout.height) / 2);

    list.PushClipRect(box.min, box.max, true);
    for (const auto& row : layout.rows) {
        if (y > box.max.y) break;
        float x = box.min.x;
        if (row.align == form::Align::center) x += (width - row.width) / 2;
        if (row.align == form::Align::right) x += width - row.width;
        // Baselines line up across sizes; the extra line height sits below.
        for (const auto& piece : row.pieces) {
            float ascent = piece.font->Ascent * piece.px / piece.font->FontSize;
            if (!piece.blank)
                list.AddText(piece.font, piece.px,
                             ImVec2(std::floor(x), std::floor(y + row.ascent - ascent)),
                             piece.color, piece.text.data(), piece.text.data() + piece.text.size());
            x += piece.width;
        }
        y += row.height;
    }
    list.PopClipRect();
    return fits;
}

}  // namespace vellmora::window
