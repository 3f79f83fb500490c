// How the trace writes a parsed form, from hand-built forms so that a fault
// here is not confused with one in the parser.
#include "screen_json.h"

#include <gtest/gtest.h>

namespace vellmora::testing {
namespace {

using namespace trace;
using form::Element;
using form::ElementType;

// Sets only the type, name and text, so the other members keep the defaults of Element and a case
// changes just what it is about. Leaving the name out gives nullopt rather than an empty string,
// and the cases built that way expect no "name" key at all.
Element make(ElementType type, std::optional<std::string> name = std::nullopt,
             std::string text = {}) {
    Element element;
    element.type = type;
    element.name = std::move(name);
    element.text = std::move(text);
    return element;
}

struct ElementCase {
    std::string name;
    Element element;
    nlohmann::json expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on failure in place
// of the raw bytes of the struct.
void PrintTo(const ElementCase& c, std::ostream* os) { *os << c.name; }

class ScreenElement : public ::testing::TestWithParam<ElementCase> {};

TEST_P(ScreenElement, CarriesTheKeysOfItsType) {
    form::Form form;
    form.elements.push_back(GetParam().element);
    // Held as plain nlohmann::json, which sorts its keys, so the order in which they were written
    // cannot affect the comparison.
    const nlohmann::json screen = screen_json(form);
    // This has to be fatal: indexing a const JSON array past its end is undefined, so the next
    // line may run only when the element exists.
    ASSERT_EQ(screen["elements"].size(), 1u);
    // Whole objects are compared, so a surplus key fails the case just as a missing or wrong one
    // does.
    EXPECT_EQ(screen["elements"][0], GetParam().expected);
}

ElementCase password_case() {
    // Whatever text a parser kept, a password field is shown as starting empty.
    auto element = make(ElementType::password, "password", "typed secret");
    element.label = "Password";
    element.enter_keeps_open = true;
    // JSON numbers compare exactly, so a value such as 0.3 matches only if it was kept at double
    // precision all the way.
    element.rect = form::Rect{0.3, 3.95, 9.4, 0.7};
    return {"password_never_shows_text", element, nlohmann::json::parse(R"({
        "type": "password", "name": "password", "text": "", "label": "Password",
        "rect": [0.3, 3.95, 9.4, 0.7], "enter_keeps_open": true})")};
}

ElementCase field_case() {
    // Label and enter flag stay at their defaults here, and both keys must still appear, as "" and
    // false.
    auto element = make(ElementType::field, "name", "Ann");
    element.rect = form::Rect{0, 1, 4, 1};
    return {"field_has_empty_label_and_enter_flag", element, nlohmann::json::parse(R"({
        "type": "field", "name": "name", "text": "Ann", "label": "", "rect": [0, 1, 4, 1],
        "enter_keeps_open": false})")};
}

ElementCase tint_case() {
    auto element = make(ElementType::tint);
    // Each channel becomes two upper-case hex digits, zero-padded: 11 is 0B, 15 is 0F, 26 is 1A
    // and the alpha 153 is 99.
    element.color = form::Color{11, 15, 26, 153};
    return {"tint_colour_as_rgba_hex", element,
            nlohmann::json::parse(R"({"type": "tint", "text": "", "color": "#0B0F1A99"})")};
}

ElementCase panel_case() {
    auto element = make(ElementType::panel);
    element.rect = form::Rect{1, 2, 3, 4};
    element.color = form::Color{255, 0, 128, 255};
    return {"panel_colour_keeps_opaque_alpha", element, nlohmann::json::parse(R"({
        "type": "panel", "text": "", "rect": [1, 2, 3, 4], "color": "#FF0080FF"})")};
}

ElementCase checkbox_case() {
    auto element = make(ElementType::checkbox, "look", "Enhanced look");
    element.checked = true;
    return {"checkbox_checked", element, nlohmann::json::parse(R"({
        "type": "checkbox", "name": "look", "text": "Enhanced look", "checked": true})")};
}

ElementCase text_box_case() {
    auto element = make(ElementType::text_box, std::nullopt, "line one\nline two");
    element.read_only = true;
    // Inside the raw string \n is a JSON escape, which the parser turns into the same line break
    // the C++ literal above holds.
    return {"text_box_read_only", element, nlohmann::json::parse(R"({
        "type": "text_box", "text": "line one\nline two", "read_only": true})")};
}

ElementCase label_case() {
    auto element = make(ElementType::label, std::nullopt, "Player name");
    element.large = true;
    return {"label_without_name_has_no_name_key", element,
            nlohmann::json::parse(R"({"type": "label", "text": "Player name", "large": true})")};
}

ElementCase button_case() {
    auto element = make(ElementType::button, "about", "About");
    return {"plain_button_is_not_primary", element, nlohmann::json::parse(R"({
        "type": "button", "name": "about", "text": "About", "primary": false})")};
}

// The case names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Screen, ScreenElement,
                         ::testing::Values(password_case(), field_case(), tint_case(), panel_case(),
                                           checkbox_case(), text_box_case(), label_case(),
                                           button_case()),
                         [](const auto& info) { return info.param.name; });

// An empty form still yields all four keys: absent values are written as null and the element list
// as an empty array.
TEST(Screen, WithoutSizeOrFocusShowsNulls) {
    form::Form form;
    form.errors.push_back("element 1 (bogus): unknown element type");
    EXPECT_EQ(nlohmann::json(screen_json(form)), nlohmann::json::parse(R"({
        "size": null, "focus": null, "elements": [],
        "errors": ["element 1 (bogus): unknown element type"]})"));
}

TEST(Screen, SizeAndForcedFocus) {
    form::Form form;
    // The whole number 10 in the expected text parses as an integer, yet it equals the
    // floating-point 10.0, since JSON numbers compare by value.
    form.size = form::Size{10, 7.5};
    form.focus = form::Focus{"password", true};
    const nlohmann::json screen = screen_json(form);
    EXPECT_EQ(screen["size"], nlohmann::json::parse("[10, 7.5]"));
    EXPECT_EQ(screen["focus"], nlohmann::json::parse(R"({"name": "password", "forced": true})"));
}

}  // namespace
}  // namespace vellmora::testing
