// A malformed element costs one message and nothing after it.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "form/form.h"
#include "printers.h"

namespace vellmora::testing {
namespace {

using namespace form;

using namespace std::string_literals;

// Put straight after each bad text, with no separator. Bad texts made of loose words therefore end
// in a space, or the last word would run into "label" and make one longer name.
constexpr const char* kNext = "label[0,0;1,1;next]";

// The offset in byte counts from the start of bad, not of the whole text that is parsed; the test
// adds the length of what it puts in front.
struct MalformedCase {
    std::string bad;
    std::string names;  // the element the message names ("" when there is none)
    std::size_t byte;   // where the message says it starts
};

// Each bad text is followed by a valid label; the label must survive.
class MalformedElementGivesOneErrorAndReadingGoesOn
    : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedElementGivesOneErrorAndReadingGoesOn, ThenTheNextElementIsRead) {
    const MalformedCase& c = GetParam();
    // A valid element in front makes the expected offsets differ from zero. It is 11 bytes long,
    // so the knob case, which starts 4 bytes into its own text, must be reported at byte 15.
    const std::string prefix = "size[10,10]";
    const Form form = parse(prefix + c.bad + kNext);
    // A fatal assertion, because errors[0] is read next and an empty list would be read out of
    // bounds. The same holds for the element count below.
    ASSERT_EQ(form.errors.size(), 1u) << ::testing::PrintToString(form.errors);
    const std::string& error = form.errors[0];
    EXPECT_NE(error.find(c.names), std::string::npos) << error;
    EXPECT_NE(error.find("byte " + std::to_string(prefix.size() + c.byte)), std::string::npos)
        << error;
    ASSERT_EQ(form.elements.size(), 1u) << ::testing::PrintToString(form.elements);
    EXPECT_EQ(form.elements[0].text, "next");
    // The size from the prefix must outlast the bad text too: in the cases "size[1]" and
    // "size[1,2;3]" the malformed element may not overwrite or clear the earlier 10 by 10.
    EXPECT_EQ(form.size, (Size{10, 10}));
}

// Semicolons part the arguments and commas part the pieces inside one, so "size[1,2;3]" fails on
// its argument count, while "image[0,0,0;1,1;p]" has the right count and fails on X,Y. A text left
// open is given up in favour of the label that follows it. The last case needs its s suffix:
// without it the string would end at the first zero byte, bad would be empty and no error would
// come.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedElementGivesOneErrorAndReadingGoesOn,
    ::testing::Values(
        MalformedCase{"slider[0,0;1,1;x]", "unknown element type 'slider'", 0},
        MalformedCase{"Label[0,0;1,1;x]", "unknown element type 'Label'", 0},
        MalformedCase{" \n  knob[]", "unknown element type 'knob'", 4},
        MalformedCase{"label[0,0;1,1;no end ", "label: missing ']'", 0},
        MalformedCase{"button[0,0;1,1;b;B\n", "button: missing ']'", 0},
        MalformedCase{"label 0,0;1,1;x]", "label: missing '['", 0},
        MalformedCase{"label[0,0;1,1]", "label: expected 3 or 4 arguments, got 2", 0},
        MalformedCase{"label[0,0;1,1;a;large;b]", "label: expected 3 or 4 arguments, got 5", 0},
        MalformedCase{"checkbox[0,0;1,1;n;l]", "checkbox: expected 5 arguments, got 4", 0},
        MalformedCase{"size[1,2;3]", "size: expected 1 argument, got 2", 0},
        MalformedCase{"size[1]", "size: W,H is not two numbers", 0},
        MalformedCase{"image[0,0,0;1,1;p]", "image: X,Y is not two numbers", 0},
        MalformedCase{"panel[0,x;1,1;#000000]", "panel: X,Y has a number that does not read 'x'",
                      0},
        MalformedCase{"text_box[0,0;1,1e9;t]", "text_box: W,H has a number", 0},
        MalformedCase{"tint[#12345]", "tint: COLOR is not #RRGGBB or #RRGGBBAA", 0},
        MalformedCase{"panel[0,0;1,1;blue]", "panel: COLOR", 0},
        MalformedCase{"label[0,0;1,1;cost $5]", "label: unescaped '$'", 0},
        MalformedCase{"label[0,0;1,1;a,b]", "label: TEXT holds an unescaped ','", 0},
        MalformedCase{"label[0,0;1,1;a[b]", "label: unescaped '['", 0},
        MalformedCase{"button[0,0;1,1;b;B;loud]", "button: unknown option 'loud'", 0},
        MalformedCase{"checkbox[0,0;1,1;n;l;yes]", "checkbox: CHECKED is not true or false", 0},
        MalformedCase{"focus[a;b;c]", "focus: expected 1 or 2 arguments, got 3", 0},
        MalformedCase{"garbage ", "text that is not an element", 0},
        MalformedCase{"just some words ", "text that is not an element", 0},
        MalformedCase{"] ", "text that is not an element", 0},
        MalformedCase{"; , ", "text that is not an element", 0},
        MalformedCase{"$", "text that is not an element", 0},
        MalformedCase{"[orphan] ", "text that is not an element", 0},
        MalformedCase{"\\[x ", "text that is not an element", 0},
        MalformedCase{"\x01\xff\xfe "s, "text that is not an element", 0},
        MalformedCase{"\0\0 "s, "text that is not an element", 0}));

// Bad and good elements alternate, so reading has to resume more than once in one text. The
// messages follow the order of the text, and both labels between them are kept.
TEST(MalformedElements, EachGivesItsOwnMessageInTextOrder) {
    const Form form = parse("a[]label[0,0;1,1;one]b[]label[0,0;1,1;two]tint[x]");
    ASSERT_EQ(form.errors.size(), 3u) << ::testing::PrintToString(form.errors);
    EXPECT_NE(form.errors[0].find("'a'"), std::string::npos);
    EXPECT_NE(form.errors[1].find("'b'"), std::string::npos);
    EXPECT_NE(form.errors[2].find("tint"), std::string::npos);
    ASSERT_EQ(form.elements.size(), 2u);
    EXPECT_EQ(form.elements[0].text, "one");
    EXPECT_EQ(form.elements[1].text, "two");
}

// In the parsed text a single backslash is the last byte, with nothing after it to escape. The
// reader must stop at the end instead of stepping over it, and the unfinished label is dropped,
// not kept with the text "abc".
TEST(MalformedElements, TrailingBackslashAtTheEndIsAMissingBracket) {
    const Form form = parse("label[0,0;1,1;abc\\");
    ASSERT_EQ(form.errors.size(), 1u);
    EXPECT_NE(form.errors[0].find("missing ']'"), std::string::npos) << form.errors[0];
    EXPECT_TRUE(form.elements.empty());
}

// The first type name is 10000 bytes long and the second is not valid UTF-8. Each still costs one
// message, but that message must stay under 100 bytes and may not carry the raw 0xff byte.
TEST(MalformedElements, MessagesDoNotEchoBinaryOrHugeTypeNames) {
    const std::string huge(10000, 'x');
    const Form form = parse(huge + "[]" + "\xff\xfe[]"s);
    ASSERT_EQ(form.errors.size(), 2u);
    for (const std::string& error : form.errors) {
        EXPECT_LT(error.size(), 100u) << error;
        EXPECT_EQ(error.find('\xff'), std::string::npos);
    }
}

// Inputs built to trip a parser that recurses, backtracks or assumes brackets
// pair up. Each must end, and every byte that is not an element must be
// accounted for by at most one message per position.
struct HostileCase {
    std::string name;
    std::function<std::string()> make;  // built on use: ctest starts one process per case
};

class HostileInputEnds : public ::testing::TestWithParam<HostileCase> {};

// The main check is that parse returns at all. The bounds after it are deliberately wide, at most
// one message and one element per input byte, because the random cases have no exact expected
// result.
TEST_P(HostileInputEnds, WithBoundedErrors) {
    const std::string text = GetParam().make();
    const Form form = parse(text);
    EXPECT_LE(form.errors.size(), text.size());
    EXPECT_LE(form.elements.size(), text.size());
}

// Reserves the full length first, so that building the large inputs does not regrow the string
// again and again. Zero times gives an empty string.
std::string repeat(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

std::string random_bytes(std::size_t size, unsigned seed) {
    // A fixed seed gives the same bytes on each run with the same standard library, so a failing
    // case can be repeated.
    std::mt19937 gen(seed);
    // Draws int and narrows afterwards, as the standard does not allow char types for this
    // distribution. The range takes in zero bytes and those above 127.
    std::uniform_int_distribution<int> byte(0, 255);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(byte(gen));
    return out;
}

// Random text over the characters that matter to the grammar.
std::string random_grammar(std::size_t size, unsigned seed) {
    // Holds the brackets, separators, escape and number characters along with the letters of
    // label, size and focus, so random picks come closer to real elements than plain random bytes
    // do.
    static const std::string alphabet = "\\[];,$ \nlabelsizefocus_#0129.-";
    std::mt19937 gen(seed);
    // Both ends of the distribution are inclusive, hence the minus one; without it a pick could
    // index one past the last character.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string out(size, ' ');
    for (char& c : out) c = alphabet[pick(gen)];
    return out;
}

// The single-character cases are 1 MiB each. The repeated ones are sized by piece:
// "label[0,0;1,1;" has 14 bytes, and 65536 of them make 917504. Work that grows with the square of
// the length would show here as a very long run. The names become test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileInputEnds,
    ::testing::Values(
        HostileCase{"open_brackets", [] { return std::string(1 << 20, '['); }},
        HostileCase{"close_brackets", [] { return std::string(1 << 20, ']'); }},
        HostileCase{"backslashes", [] { return std::string(1 << 20, '\\'); }},
        HostileCase{"one_long_word", [] { return std::string(1 << 20, 'a'); }},
        HostileCase{"unclosed_labels", [] { return repeat("label[", 1 << 17); }},
        HostileCase{"nested_labels", [] { return repeat("label[0,0;1,1;", 1 << 16); }},
        HostileCase{"many_separators", [] { return "label[" + std::string(1 << 20, ';') + "]"; }},
        HostileCase{"many_parts", [] { return "label[" + std::string(1 << 20, ',') + "]"; }},
        HostileCase{"dollars", [] { return repeat("$label[", 1 << 16); }},
        HostileCase{"random_bytes", [] { return random_bytes(1 << 20, 1); }},
        HostileCase{"random_grammar_1", [] { return random_grammar(1 << 18, 2); }},
        HostileCase{"random_grammar_2", [] { return random_grammar(1 << 18, 3); }},
        HostileCase{"valid_many", [] { return repeat("label[0,0;1,1;x]", 1 << 15); }}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

// All 5000 buttons share the name "b": repeated names are neither merged nor refused.
TEST(HostileInput, ManyValidElementsAreAllRead) {
    EXPECT_EQ(parse(repeat("button[0,0;1,1;b;B]\n", 5000)).elements.size(), 5000u);
}

}  // namespace
}  // namespace vellmora::testing
