// The rich-text reader: styling only. It knows bold, a larger and a smaller
// size, a colour, horizontal alignment, vertical centring, line breaks and a
// backslash escape; nothing in it can make a control or submit a field.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "form/form.h"

namespace vellmora::form {

enum class TextSize { normal, large, small };
enum class Align { left, center, right };

struct Span {
    std::string text;
    bool bold = false;
    TextSize size = TextSize::normal;
    std::optional<Color> color;

    bool operator==(const Span&) const = default;
};

struct RichLine {
    std::vector<Span> spans;
    Align align = Align::left;

    bool operator==(const RichLine&) const = default;
};

struct RichText {
    std::vector<RichLine> lines;
    bool middle = false;  // centred in height within its rect

    bool operator==(const RichText&) const = default;
};

RichText parse_rich_text(std::string_view markup);

}  // namespace vellmora::form
