// The form language: the text the menu gives to show a screen, read back
// into elements. See docs/form-language.md for the syntax.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellmora::form {

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;

    bool operator==(const Rect&) const = default;
};

struct Size {
    double w = 0, h = 0;

    bool operator==(const Size&) const = default;
};

// An RGBA colour, each channel 0..255.
struct Color {
    unsigned char r = 0, g = 0, b = 0, a = 255;

    bool operator==(const Color&) const = default;
};

enum class ElementType {
    tint,
    image,
    rich_text,
    label,
    field,
    password,
    button,
    text_box,
    checkbox,
    panel
};

// One visible element. Which members carry meaning depends on `type`:
// see docs/form-language.md.
struct Element {
    ElementType type = ElementType::label;
    std::optional<std::string> name;  // field name, for elements that have one
    std::string text;                 // caption, starting text, box text, markup or image path
    std::string label;                // a field's own caption
    std::optional<Rect> rect;
    std::optional<Color> color;  // tint and panel
    bool checked = false;        // checkbox
    bool read_only = false;      // text box
    bool enter_keeps_open = false;
    bool primary = false;  // the emphasised button
    bool large = false;    // a label drawn larger than the default text size

    bool operator==(const Element&) const = default;
};

struct Focus {
    std::string name;
    bool forced = false;

    bool operator==(const Focus&) const = default;
};

struct Form {
    std::optional<Size> size;
    std::optional<Focus> focus;
    std::vector<Element> elements;
    std::vector<std::string> errors;  // one clear message per malformed element

    bool operator==(const Form&) const = default;
};

// Never fails: malformed elements are reported in `errors` and skipped.
Form parse(std::string_view text);

// Puts a backslash before each backslash, square bracket, semicolon, comma
// and dollar sign; every other character passes unchanged.
std::string escape(std::string_view text);

const char* type_name(ElementType type);

}  // namespace vellmora::form
