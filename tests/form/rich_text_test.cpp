/*
 * Feeds markup to parse_rich_text and compares the result with a RichText built by hand. Small
 * builder functions make the expected spans and lines, starting from an unstyled span and changing
 * one member, so whatever a case doesn't mention is expected at its default. One parameterised
 * test runs three tables: tags that take effect, input that is dropped, and backslash escapes. A
 * last test hands over very large inputs and checks the shape of what comes back.
 */
#include "form/rich_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printers.h"

namespace vellmora::testing {
namespace {

using namespace form;

using namespace std::string_literals;

// Bold, size and colour stay at the defaults of Span. The other builders start here, so a changed
// default reaches every expected value.
Span plain(std::string text) {
    Span s;
    s.text = std::move(text);
    return s;
}

Span bold(std::string text) {
    Span s = plain(std::move(text));
    s.bold = true;
    return s;
}

Span sized(std::string text, TextSize size) {
    Span s = plain(std::move(text));
    s.size = size;
    return s;
}

Span colored(std::string text, Color color) {
    Span s = plain(std::move(text));
    s.color = color;
    return s;
}

// Left is the alignment expected when the markup has no align tag. The braces fill RichLine by
// position: spans first, then alignment.
RichLine line(std::vector<Span> spans, Align align = Align::left) {
    return {std::move(spans), align};
}

// GoogleTest uses the name as part of the test name, so it may hold just letters, digits and
// underscores and must be unique within its table.
struct RichCase {
    std::string name;
    std::string markup;
    RichText expected;
};

class RichTextStylesOnly : public ::testing::TestWithParam<RichCase> {};

// On a mismatch both values are printed through the PrintTo overloads of printers.h, which must be
// visible here for that.
TEST_P(RichTextStylesOnly, Reads) {
    EXPECT_EQ(parse_rich_text(GetParam().markup), GetParam().expected);
}

// A colour tag of six digits is expected to give alpha 255; one of eight digits takes alpha from
// its last pair, here 0x44.
const Color kRed{0xff, 0, 0, 255};
const Color kSeeThrough{0x11, 0x22, 0x33, 0x44};

// Each style ends on its own, whatever the nesting: in <b><big>x</b>y</big>z, x is bold and large,
// y is still large and z is plain. Sizes and colours return to the outer value when the inner one
// closes. Each line feed starts another line, so "a\n\nb\n" gives four, the last one empty. An
// align tag covers its whole line even when it stands after the text, as c in the align case
// shows.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichTextStylesOnly,
    ::testing::Values(
        RichCase{"empty", "", {{line({})}}},
        RichCase{"plain", "Vellmora", {{line({plain("Vellmora")})}}},
        RichCase{"bold", "a<b>b</b>c", {{line({plain("a"), bold("b"), plain("c")})}}},
        RichCase{"big", "<big>Big</big>", {{line({sized("Big", TextSize::large)})}}},
        RichCase{"small", "<small>s</small>", {{line({sized("s", TextSize::small)})}}},
        RichCase{"inner_size_wins_then_outer_returns",
                 "<big>a<small>b</small>c</big>",
                 {{line({sized("a", TextSize::large), sized("b", TextSize::small),
                         sized("c", TextSize::large)})}}},
        RichCase{"color", "<color=#ff0000>r</color>x", {{line({colored("r", kRed), plain("x")})}}},
        RichCase{"color_with_alpha", "<color=#11223344>t", {{line({colored("t", kSeeThrough)})}}},
        RichCase{"nested_colors_pop",
                 "<color=#ff0000>a<color=#11223344>b</color>c</color>",
                 {{line({colored("a", kRed), colored("b", kSeeThrough), colored("c", kRed)})}}},
        RichCase{"closing_tags_need_not_match",
                 "<b><big>x</b>y</big>z",
                 {{line({[] {
                             // This span has two styles at once, which no builder makes, so a
                             // lambda adds the size to a bold span.
                             Span s = bold("x");
                             s.size = TextSize::large;
                             return s;
                         }(),
                         sized("y", TextSize::large), plain("z")})}}},
        RichCase{
            "closing_without_opening_is_ignored", "</b></big></color>x", {{line({plain("x")})}}},
        RichCase{
            "style_goes_on_across_lines", "<b>a\nb</b>", {{line({bold("a")}), line({bold("b")})}}},
        RichCase{"line_feeds",
                 "a\n\nb\n",
                 {{line({plain("a")}), line({}), line({plain("b")}), line({})}}},
        RichCase{"align_applies_to_this_line_and_after",
                 "a\n<align=center>b\nc<align=right>\n<align=left>d",
                 {{line({plain("a")}), line({plain("b")}, Align::center),
                   line({plain("c")}, Align::right), line({plain("d")})}}},
        RichCase{"middle", "<middle>x", {{line({plain("x")})}, true}}),
    [](const ::testing::TestParamInfo<RichCase>& info) { return info.param.name; });

// A dropped tag leaves no gap: the text on both sides joins into one span, so a<i>b</i>c reads as
// a single "abc". A known tag with a bad value leaves the current style alone. An unclosed tag
// takes the rest of its line and no more, so the b after the line feed survives.
INSTANTIATE_TEST_SUITE_P(
    Dropped, RichTextStylesOnly,
    ::testing::Values(
        RichCase{"unknown_tag", "a<i>b</i>c", {{line({plain("abc")})}}},
        RichCase{"link_tag_has_no_effect",
                 "<action name=play>Play</action><a href=x>y</a>",
                 {{line({plain("Playy")})}}},
        RichCase{"tags_are_case_sensitive", "<B>x", {{line({plain("x")})}}},
        RichCase{"space_in_tag", "<b >x", {{line({plain("x")})}}},
        RichCase{"bad_color", "<color=red>x<color=#12>y", {{line({plain("xy")})}}},
        RichCase{"bad_align_keeps_alignment",
                 "<align=center><align=middle>x",
                 {{line({plain("x")}, Align::center)}}},
        RichCase{"unclosed_to_end", "ab<b", {{line({plain("ab")})}}},
        RichCase{"unclosed_to_line_end", "a<big\nb", {{line({plain("a")}), line({plain("b")})}}},
        RichCase{"empty_tag", "a<>b", {{line({plain("ab")})}}},
        RichCase{"lone_closing_angle_is_text", "a>b", {{line({plain("a>b")})}}}),
    [](const ::testing::TestParamInfo<RichCase>& info) { return info.param.name; });

// C++ halves the backslashes first, so "\\<b>x" reaches the parser as \<b>x. An escaped character
// loses its special meaning, except that a line feed still breaks the line; a backslash with
// nothing after it is shown. The s suffix keeps the whole literal, which would otherwise be cut at
// its nul.
INSTANTIATE_TEST_SUITE_P(
    Escapes, RichTextStylesOnly,
    ::testing::Values(RichCase{"escaped_angle_is_text", "\\<b>x", {{line({plain("<b>x")})}}},
                      RichCase{"escaped_backslash", "a\\\\b", {{line({plain("a\\b")})}}},
                      RichCase{"escaped_letter", "\\x", {{line({plain("x")})}}},
                      RichCase{"trailing_backslash_is_shown", "a\\", {{line({plain("a\\")})}}},
                      RichCase{"escaped_line_feed_still_breaks",
                               "a\\\nb",
                               {{line({plain("a")}), line({plain("b")})}}},
                      RichCase{"utf8_and_nul_pass", "火\0🔥"s, {{line({plain("火\0🔥"s)})}}}),
    [](const ::testing::TestParamInfo<RichCase>& info) { return info.param.name; });

TEST(RichTextHostileInput, Ends) {
    // More than a million opening angles without a closing one still make one line, and the same
    // number of line feeds makes one line more than there are feeds.
    EXPECT_EQ(parse_rich_text(std::string(1 << 20, '<')).lines.size(), 1u);
    EXPECT_EQ(parse_rich_text(std::string(1 << 20, '\n')).lines.size(), (1u << 20) + 1);
    std::string deep;
    // This opens 200,000 tags and closes none, so a parser that called itself for each tag could
    // run out of stack. With no text between the tags, one span is expected.
    for (int i = 0; i < 100000; ++i) deep += "<big><color=#010203>";
    deep += "x";
    const RichText text = parse_rich_text(deep);
    // These two assertions stop the test before it indexes an empty vector.
    ASSERT_EQ(text.lines.size(), 1u);
    ASSERT_EQ(text.lines[0].spans.size(), 1u);
    EXPECT_EQ(text.lines[0].spans[0].text, "x");
}

}  // namespace
}  // namespace vellmora::testing
