/*
 * Parses short form texts and compares the resulting elements, size, focus and errors with what is
 * expected. The table suites each take one rule, for arguments, numbers, colors or options, and
 * pair a text with its expected outcome; an absent value or a false flag there means that the
 * element is dropped and an error reported. Expected elements are built by small helpers that
 * start from a default Element and set just what the text should change. The single tests cover
 * white space, order, and the size and focus settings, which are kept apart from the element list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/form.h"
#include "printers.h"

namespace vellmora::testing {
namespace {

using namespace form;

// Builders keep the expected elements in the tables short and readable.
Element make(ElementType type, std::optional<Rect> rect = Rect{1, 2, 3, 4}) {
    // The default place matches the "1,2;3,4" written in most table texts, so the two must be
    // changed together. Four different numbers make a swap of position and size visible. Fields
    // not set here keep their defaults.
    Element e;
    e.type = type;
    e.rect = rect;
    return e;
}

// Takes the element by value and returns it, so calls can be nested around make without a named
// variable. with_text works the same way.
Element with_name(Element e, std::string name) {
    e.name = std::move(name);
    return e;
}

Element with_text(Element e, std::string text) {
    e.text = std::move(text);
    return e;
}

struct ElementCase {
    std::string form;
    Element expected;
};

class EachElementReadsItsArguments : public ::testing::TestWithParam<ElementCase> {};

// Compares the element as a whole, so a value stored in the wrong field fails as well as a missing
// one.
TEST_P(EachElementReadsItsArguments, IntoOneElement) {
    const Form form = parse(GetParam().form);
    EXPECT_TRUE(form.errors.empty()) << ::testing::PrintToString(form.errors);
    ASSERT_EQ(form.elements.size(), 1u);
    EXPECT_EQ(form.elements[0], GetParam().expected);
}

// A tint has no place, so its rectangle must stay absent. With eight digits the last pair is the
// alpha: 80 is read as 0x80, or 128.
ElementCase tint_case() {
    Element e = make(ElementType::tint, std::nullopt);
    e.color = Color{0x10, 0x20, 0x30, 0x80};
    return {"tint[#10203080]", e};
}

// Six digits leave the alpha out, and it becomes 255. The upper-case digits also show that the
// case of hex digits does not matter.
ElementCase panel_case() {
    Element e = make(ElementType::panel);
    e.color = Color{0xab, 0xcd, 0xef, 255};
    return {"panel[1,2;3,4;#ABCDEF]", e};
}

// The flag picks both the text and the expected value, so one helper covers the element with and
// without its option. The field, password and button helpers follow the same pattern.
ElementCase label_case(bool large) {
    Element e = with_text(make(ElementType::label), "Hello");
    e.large = large;
    return {large ? "label[1,2;3,4;Hello;large]" : "label[1,2;3,4;Hello]", e};
}

// Of the three texts after the place, the second is the caption and goes to label, while the third
// is the starting content and goes to text. Three different values keep a mix-up from passing.
ElementCase field_case(bool keep_open) {
    Element e = with_text(with_name(make(ElementType::field), "name"), "Ada");
    e.label = "Player name";
    e.enter_keeps_open = keep_open;
    return {keep_open ? "field[1,2;3,4;name;Player name;Ada;keep_open]"
                      : "field[1,2;3,4;name;Player name;Ada]",
            e};
}

// One argument shorter than a field: the option follows the caption directly, and text keeps its
// default.
ElementCase password_case(bool keep_open) {
    Element e = with_name(make(ElementType::password), "password");
    e.label = "Password";
    e.enter_keeps_open = keep_open;
    return {keep_open ? "password[1,2;3,4;password;Password;keep_open]"
                      : "password[1,2;3,4;password;Password]",
            e};
}

ElementCase button_case(bool primary) {
    Element e = with_text(with_name(make(ElementType::button), "play"), "Play");
    e.primary = primary;
    return {primary ? "button[1,2;3,4;play;Play;primary]" : "button[1,2;3,4;play;Play]", e};
}

ElementCase text_box_case() {
    Element e = with_text(make(ElementType::text_box), "Long text");
    // Nothing in the form text asks for this; it follows from the element type alone.
    e.read_only = true;
    return {"text_box[1,2;3,4;Long text]", e};
}

// Unlike the flags of the other elements, the state is a required argument, written out as true or
// false.
ElementCase checkbox_case(bool checked) {
    Element e = with_text(with_name(make(ElementType::checkbox), "enhanced_look"), "Enhanced");
    e.checked = checked;
    // The explicit std::string is needed because two C strings cannot be joined with a plus sign.
    return {std::string("checkbox[1,2;3,4;enhanced_look;Enhanced;") + (checked ? "true" : "false") +
                "]",
            e};
}

// Empty arguments still count: "name;;" gives a field an empty caption and an empty text, not a
// wrong number of arguments. The last case checks that a place may be negative and that ".5" reads
// as 0.5.
INSTANTIATE_TEST_SUITE_P(
    Table, EachElementReadsItsArguments,
    ::testing::Values(
        tint_case(), panel_case(),
        ElementCase{"image[1,2;3,4;/menu/icon.png]",
                    with_text(make(ElementType::image), "/menu/icon.png")},
        ElementCase{"rich_text[1,2;3,4;title;<b>Vellmora</b>]",
                    with_text(with_name(make(ElementType::rich_text), "title"), "<b>Vellmora</b>")},
        label_case(false), label_case(true), field_case(false), field_case(true),
        ElementCase{"field[1,2;3,4;name;;]",
                    with_name(make(ElementType::field), "name")},  // empty caption and text
        password_case(false), password_case(true), button_case(false), button_case(true),
        text_box_case(), checkbox_case(false), checkbox_case(true),
        ElementCase{"label[1,2;3,4;Hello;]",  // an empty option list is no option
                    with_text(make(ElementType::label), "Hello")},
        ElementCase{"label[-1.5,0.25;.5,100;x]",
                    with_text(make(ElementType::label, Rect{-1.5, 0.25, 0.5, 100}), "x")}));

// Five items are written but four are expected in the list, since size sets the form's own size.
// Label and button touch each other, so white space between elements is allowed but not required.
TEST(FormText, KeepsElementsInTextOrderAndIgnoresWhiteSpaceBetweenThem) {
    const Form form = parse(
        "  size[12,8]\n\ttint[#000000]\r\n label[0,0;1,1;a]button[0,0;1,1;b;B]  "
        "panel[0,0;1,1;#fff000] ");
    EXPECT_TRUE(form.errors.empty()) << ::testing::PrintToString(form.errors);
    ASSERT_EQ(form.elements.size(), 4u);
    EXPECT_EQ(form.elements[0].type, ElementType::tint);
    EXPECT_EQ(form.elements[1].type, ElementType::label);
    EXPECT_EQ(form.elements[2].type, ElementType::button);
    EXPECT_EQ(form.elements[3].type, ElementType::panel);
    EXPECT_EQ(form.size, (Size{12, 8}));
}

// Text is not trimmed or collapsed, unlike the space between elements, which is skipped.
TEST(FormText, KeepsWhiteSpaceInsideAPart) {
    const Form form = parse("label[0,0;1,1;  two  spaces  ]");
    ASSERT_EQ(form.elements.size(), 1u);
    EXPECT_EQ(form.elements[0].text, "  two  spaces  ");
}

// Equal to a default Form, so white space alone sets no size or focus and reports no error.
TEST(FormText, EmptyTextIsAnEmptyForm) {
    EXPECT_EQ(parse(""), Form{});
    EXPECT_EQ(parse(" \n\t "), Form{});
}

// A repeated size or focus is not an error; the later one replaces the earlier. The final focus is
// "password" with forced set, and nothing of "name" remains.
TEST(SizeAndFocus, AreNotElementsAndTheLastOneCounts) {
    const Form form = parse("size[10,5]focus[name]size[12,8]focus[password;forced]");
    EXPECT_TRUE(form.errors.empty()) << ::testing::PrintToString(form.errors);
    EXPECT_TRUE(form.elements.empty());
    EXPECT_EQ(form.size, (Size{12, 8}));
    EXPECT_EQ(form.focus, (Focus{"password", true}));
}

TEST(SizeAndFocus, FocusWithoutForcedIsNotForced) {
    EXPECT_EQ(parse("focus[name]").focus, (Focus{"name", false}));
}

// An unknown option voids the whole focus instead of falling back to an unforced one on "name".
TEST(SizeAndFocus, FocusTakesNoOtherOption) {
    const Form form = parse("focus[name;now]");
    EXPECT_FALSE(form.focus.has_value());
    EXPECT_EQ(form.errors.size(), 1u);
}

TEST(PasswordField, NeverCarriesAStartingText) {
    // There is no argument for it; a sixth argument that is not an option is an error.
    const Form form = parse("password[0,0;1,1;password;Password;secret]");
    EXPECT_TRUE(form.elements.empty());
    ASSERT_EQ(form.errors.size(), 1u);
    // Uses at, which throws if the element was dropped, so the test fails cleanly where an index
    // would read past the end.
    EXPECT_EQ(parse("password[0,0;1,1;password;Password]").elements.at(0).text, "");
}

struct NumberCase {
    std::string number;
    std::optional<double> value;  // nothing: the element is malformed
};

class NumbersAreDecimalAndFinite : public ::testing::TestWithParam<NumberCase> {};

// The number under test is placed in X alone and the rest of the label is valid, so an error can
// come only from that number.
TEST_P(NumbersAreDecimalAndFinite, InAPlace) {
    const Form form = parse("label[" + GetParam().number + ",0;1,1;x]");
    if (GetParam().value) {
        EXPECT_TRUE(form.errors.empty()) << ::testing::PrintToString(form.errors);
        ASSERT_EQ(form.elements.size(), 1u);
        EXPECT_DOUBLE_EQ(form.elements[0].rect->x, *GetParam().value);
    } else {
        EXPECT_TRUE(form.elements.empty());
        ASSERT_EQ(form.errors.size(), 1u);
        EXPECT_NE(form.errors[0].find("label"), std::string::npos) << form.errors[0];
    }
}

// The rules are narrower than those of strtod, which would take " 1", "+1", "1e3", "0x10", "inf"
// and "nan"; swapping in such a call would break these cases. The last case, a 1 with 400 zeros,
// is well formed but exceeds the largest double, about 1.8e308, and must be refused, not turned
// into infinity.
INSTANTIATE_TEST_SUITE_P(
    Table, NumbersAreDecimalAndFinite,
    ::testing::Values(NumberCase{"0", 0}, NumberCase{"7", 7}, NumberCase{"-3", -3},
                      NumberCase{"2.75", 2.75}, NumberCase{"-0.5", -0.5}, NumberCase{".5", 0.5},
                      NumberCase{"5.", 5}, NumberCase{"007", 7}, NumberCase{"", std::nullopt},
                      NumberCase{"-", std::nullopt}, NumberCase{".", std::nullopt},
                      NumberCase{"+1", std::nullopt}, NumberCase{" 1", std::nullopt},
                      NumberCase{"1 ", std::nullopt}, NumberCase{"1e3", std::nullopt},
                      NumberCase{"0x10", std::nullopt}, NumberCase{"1.2.3", std::nullopt},
                      NumberCase{"--1", std::nullopt}, NumberCase{"abc", std::nullopt},
                      NumberCase{"inf", std::nullopt}, NumberCase{"-inf", std::nullopt},
                      NumberCase{"nan", std::nullopt},
                      NumberCase{"1" + std::string(400, '0'), std::nullopt}));

struct ColorCase {
    std::string color;
    std::optional<Color> value;
};

class ColorsAreSixOrEightHexDigits : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorsAreSixOrEightHexDigits, InATint) {
    const Form form = parse("tint[" + GetParam().color + "]");
    if (GetParam().value) {
        EXPECT_TRUE(form.errors.empty()) << ::testing::PrintToString(form.errors);
        ASSERT_EQ(form.elements.size(), 1u);
        EXPECT_EQ(form.elements[0].color, GetParam().value);
    } else {
        EXPECT_TRUE(form.elements.empty());
        EXPECT_EQ(form.errors.size(), 1u);
    }
}

// The lengths around the valid ones, 7 and 9 digits, are refused, and so is the three-digit short
// form known from CSS. "#01020304" has a different value in each channel, so a wrong channel order
// would show.
INSTANTIATE_TEST_SUITE_P(
    Table, ColorsAreSixOrEightHexDigits,
    ::testing::Values(ColorCase{"#000000", Color{0, 0, 0, 255}},
                      ColorCase{"#FfA0b1", Color{0xff, 0xa0, 0xb1, 255}},
                      ColorCase{"#01020304", Color{1, 2, 3, 4}},
                      ColorCase{"#ffffff00", Color{255, 255, 255, 0}}, ColorCase{"", std::nullopt},
                      ColorCase{"#", std::nullopt}, ColorCase{"#fff", std::nullopt},
                      ColorCase{"#fffffff", std::nullopt}, ColorCase{"#fffffffff", std::nullopt},
                      ColorCase{"ffffff", std::nullopt}, ColorCase{"#gggggg", std::nullopt},
                      ColorCase{" #ffffff", std::nullopt}, ColorCase{"#ff,ffff", std::nullopt},
                      ColorCase{"red", std::nullopt}));

struct OptionCase {
    std::string form;
    bool valid;
};

class OptionsAreKnownFlagsOfTheirElement : public ::testing::TestWithParam<OptionCase> {};

// A bad option costs the whole element: it is not kept with the flag left out.
TEST_P(OptionsAreKnownFlagsOfTheirElement, OrTheElementIsMalformed) {
    const Form form = parse(GetParam().form);
    EXPECT_EQ(form.errors.empty(), GetParam().valid) << ::testing::PrintToString(form.errors);
    EXPECT_EQ(form.elements.size(), GetParam().valid ? 1u : 0u);
}

// Flags are matched exactly, so "Large" and "keep_open " with a trailing space fail, and a flag
// valid for one element is unknown to another. Repeating a flag is harmless, but one unknown flag
// in a list spoils it. The empty last argument that a label accepts is an error for a checkbox,
// whose state must be given.
INSTANTIATE_TEST_SUITE_P(Table, OptionsAreKnownFlagsOfTheirElement,
                         ::testing::Values(OptionCase{"label[0,0;1,1;t;large]", true},
                                           OptionCase{"label[0,0;1,1;t;primary]", false},
                                           OptionCase{"label[0,0;1,1;t;Large]", false},
                                           OptionCase{"label[0,0;1,1;t;large,bold]", false},
                                           OptionCase{"label[0,0;1,1;t;large,large]", true},
                                           OptionCase{"field[0,0;1,1;n;c;t;keep_open]", true},
                                           OptionCase{"field[0,0;1,1;n;c;t;keep_open ]", false},
                                           OptionCase{"password[0,0;1,1;n;c;keep_open]", true},
                                           OptionCase{"password[0,0;1,1;n;c;large]", false},
                                           OptionCase{"button[0,0;1,1;n;l;primary]", true},
                                           OptionCase{"button[0,0;1,1;n;l;keep_open]", false},
                                           OptionCase{"checkbox[0,0;1,1;n;l;true]", true},
                                           OptionCase{"checkbox[0,0;1,1;n;l;TRUE]", false},
                                           OptionCase{"checkbox[0,0;1,1;n;l;1]", false},
                                           OptionCase{"checkbox[0,0;1,1;n;l;]", false}));

}  // namespace
}  // namespace vellmora::testing
