#include "rich_text_view.h"

#include <algorithm>
#include <string>
#include <vector>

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

// One run of text in one style: a word or the blanks between words.
struct Piece {
    std::string text;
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

std::vector<Piece> pieces_of(const form::RichLine& line, float normal_px, const Fonts& fonts,
                             ImU32 default_color) {
    std::vector<Piece> pieces;
    for (const auto& span : line.spans) {
        FontSize size = font_size(span.size);
        ImFont* font = fonts.get(size, span.bold);
        float px = normal_px * size_factor(size);
        ImU32 color = span.color
                          ? IM_COL32(span.color->r, span.color->g, span.color->b, span.color->a)
                          : default_color;
        std::size_t start = 0;
        while (start < span.text.size()) {
            bool blank = span.text[start] == ' ' || span.text[start] == '\t';
            std::size_t end = start;
            while (end < span.text.size() &&
                   (span.text[end] == ' ' || span.text[end] == '\t') == blank)
                ++end;
            Piece piece{span.text.substr(start, end - start), font, px, color, blank, 0};
            piece.width = font->CalcTextSizeA(px, FLT_MAX, 0, piece.text.c_str()).x;
            pieces.push_back(std::move(piece));
            start = end;
        }
    }
    return pieces;
}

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

std::vector<Row> wrap(const form::RichText& text, float width, float normal_px, const Fonts& fonts,
                      ImU32 default_color) {
    std::vector<Row> rows;
    for (const auto& line : text.lines) {
        Row row;
        row.align = line.align;
        bool wrapped = false;
        for (auto& piece : pieces_of(line, normal_px, fonts, default_color)) {
            if (!piece.blank && row.width > 0 && row.width + piece.width > width) {
                finish(row, normal_px);
                rows.push_back(std::move(row));
                row = Row{};
                row.align = line.align;
                wrapped = true;
            }
            // The blank where a line was broken is not shown at the start
            // of the next row; blanks the author put at a line's start are.
            if (piece.blank && wrapped && row.pieces.empty()) continue;
            row.width += piece.width;
            row.pieces.push_back(std::move(piece));
        }
        finish(row, normal_px);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

void draw_rich_text(ImDrawList& list, const form::RichText& text, TextBox box, float normal_px,
                    const Fonts& fonts, ImU32 default_color) {
    float width = box.max.x - box.min.x;
    float height = box.max.y - box.min.y;
    // A title longer than its rect is drawn somewhat smaller rather than
    // losing its last line; past that it is clipped.
    std::vector<Row> rows;
    float total = 0;
    for (float shrink : {1.0f, 0.9f, 0.8f, 0.7f, 0.6f}) {
        rows = wrap(text, width, normal_px * shrink, fonts, default_color);
        total = 0;
        for (const auto& row : rows) total += row.height;
        if (total <= height * 1.02f) break;
    }
    float y = box.min.y;
    if (text.middle) y += std::max(0.0f, (height - total) / 2);

    list.PushClipRect(box.min, box.max, true);
    for (const auto& row : rows) {
        float x = box.min.x;
        if (row.align == form::Align::center) x += (width - row.width) / 2;
        if (row.align == form::Align::right) x += width - row.width;
        // Baselines line up across sizes; the extra line height sits below.
        for (const auto& piece : row.pieces) {
            float ascent = piece.font->Ascent * piece.px / piece.font->FontSize;
            if (!piece.blank)
                list.AddText(piece.font, piece.px, ImVec2(x, y + row.ascent - ascent), piece.color,
                             piece.text.c_str());
            x += piece.width;
        }
        y += row.height;
    }
    list.PopClipRect();
}

}  // namespace vellmora::window
