// The JSON reader: what parses, what gives nothing, and that no input can
// make it crash.
#include "json_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "json_writer.h"

namespace vellmora::testing {
namespace {

// Runs texts through parse_json and checks the value tree that comes back, or that none does. Two
// helpers build deeply nested input so the depth limit can be tested from both sides: one level
// past it among the refused texts, exactly at it in a test of its own. A second table covers
// numbers too large for a double and compares the result as JSON text through json_text. The
// remaining tests take the variant inside the value apart with std::get, and two of them use long
// lists.
std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The innermost value is a number, so a depth of 2 gives {"a":{"a":1}} and the objects alone make
// up the depth.
std::string nested_objects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    text += std::string(depth, '}');
    return text;
}

// The text is a std::string, not a pointer, so that it can hold a NUL or be built by the helpers.
struct RejectCase {
    const char* name;
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Only the name is
// written, as some texts are 100 000 characters or longer.
void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class JsonGivesNothing : public ::testing::TestWithParam<RejectCase> {};

TEST_P(JsonGivesNothing, For) { EXPECT_EQ(parse_json(GetParam().text), std::nullopt); }

// nul_after_value gives its length, 3, so that the NUL after the braces is part of the text. The
// two cases of a hundred thousand brackets, closed and unclosed, would exhaust the stack of a
// parser that recursed without a limit.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonGivesNothing,
    ::testing::Values(RejectCase{"empty", ""}, RejectCase{"blanks", " \n\t"},
                      RejectCase{"truncated_object", "{\"a\": 1"},
                      RejectCase{"truncated_string", "\"abc"},
                      RejectCase{"trailing_garbage", "{} x"}, RejectCase{"two_values", "1 2"},
                      RejectCase{"trailing_comma", "[1,]"}, RejectCase{"bare_word", "nul"},
                      RejectCase{"single_quotes", "'a'"},
                      RejectCase{"invalid_utf8_in_string", "\"\xff\""},
                      RejectCase{"overlong_utf8", "\"\xc0\xaf\""},
                      RejectCase{"lone_surrogate_escape", "\"\\ud800\""},
                      RejectCase{"control_char_in_string", "\"a\nb\""},
                      RejectCase{"nul_after_value", std::string("{}\0", 3)},
                      RejectCase{"arrays_past_limit", nested_arrays(max_json_depth + 1)},
                      RejectCase{"objects_past_limit", nested_objects(max_json_depth + 1)},
                      RejectCase{"hundred_thousand_deep", nested_arrays(100000)},
                      RejectCase{"hundred_thousand_open", std::string(100000, '[')}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the two past_limit cases: the limit itself is still allowed, so a check that
// is off by one fails on one side or the other.
TEST(JsonReader, NestingAtTheLimitParses) {
    EXPECT_TRUE(parse_json(nested_arrays(max_json_depth)).has_value());
    EXPECT_TRUE(parse_json(nested_objects(max_json_depth)).has_value());
}

TEST(JsonReader, ObjectKeepsMembersAndNulls) {
    const auto value = parse_json(
        R"({"s": "t\u00e9", "n": -2.5e1, "i": 42, "b": false, "z": null, "a": [1, "x"]})");
    ASSERT_TRUE(value);
    const auto& object = std::get<JsonObject>(value->value);
    EXPECT_EQ(std::get<std::string>(object.at("s").value), "t\xc3\xa9");
    EXPECT_EQ(std::get<double>(object.at("n").value), -25.0);
    // Whole numbers are held as double too; there is no separate integer alternative to ask for
    // here.
    EXPECT_EQ(std::get<double>(object.at("i").value), 42.0);
    EXPECT_EQ(std::get<bool>(object.at("b").value), false);
    // A member that is null is kept, so it can be told from one that is missing.
    ASSERT_TRUE(object.contains("z"));
    EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(object.at("z").value));
    const auto& array = std::get<JsonArray>(object.at("a").value);
    // The size is asserted first because the indexing below is unchecked.
    ASSERT_EQ(array.size(), 2u);
    EXPECT_EQ(std::get<double>(array[0].value), 1.0);
    EXPECT_EQ(std::get<std::string>(array[1].value), "x");
}

// The second value differs in type as well, so it has to replace the first entirely, and one
// member is left.
TEST(JsonReader, LastDuplicateMemberWins) {
    const auto value = parse_json(R"({"k": 1, "k": {"inner": true}})");
    ASSERT_TRUE(value);
    const auto& object = std::get<JsonObject>(value->value);
    ASSERT_EQ(object.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<JsonObject>(object.at("k").value));
}

TEST(JsonReader, TopLevelScalarsComeBackAsThemselves) {
    EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(parse_json("null")->value));
    EXPECT_EQ(std::get<bool>(parse_json(" true ")->value), true);
    // This is 2^64 - 1, which a double cannot hold. The parsed text and the C++ literal both round
    // to 2^64, so they compare equal.
    EXPECT_EQ(std::get<double>(parse_json("18446744073709551615")->value), 18446744073709551615.0);
    EXPECT_EQ(std::get<std::string>(parse_json("\"\"")->value), "");
    EXPECT_TRUE(std::get<JsonArray>(parse_json("[]")->value).empty());
    EXPECT_TRUE(std::get<JsonObject>(parse_json("{}")->value).empty());
}

// A number beyond a double's range reads as null where it stands; the rest of
// the text still counts, and still has to parse.
struct OverflowCase {
    const char* name;
    std::string text;
    // Empty when the whole text must be refused, as opposed to "null", which is a value that was
    // read.
    std::optional<std::string> read;  // the value read, as JSON text
};

void PrintTo(const OverflowCase& c, std::ostream* os) { *os << c.name; }

class NumberOutOfRange : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(NumberOutOfRange, ReadsAsNull) {
    const auto& c = GetParam();
    const auto value = parse_json(c.text);
    // Stops here if only one side has a value, so the dereference of c.read below is valid.
    ASSERT_EQ(value.has_value(), c.read.has_value());
    if (value) {
        EXPECT_EQ(json_text(*value), *c.read);
    }
}

// The limit of a double is about 1.8e308, so 1e400 and -1E+309 are past it, and so is a 1 followed
// by 400 zeros although it has no exponent. 1e-400 errs the other way and becomes 0.0. Expected
// texts show how json_text writes doubles: 2 comes back as 2.0.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberOutOfRange,
    ::testing::Values(
        OverflowCase{"member", R"({"a": 1e400, "b": "kept"})", R"({"a":null,"b":"kept"})"},
        OverflowCase{"negative", R"({"a": -1E+309})", R"({"a":null})"},
        OverflowCase{"last_in_the_text", "1e400", "null"},
        OverflowCase{"several_in_a_list", "[1e400,2,-9e999,3]", "[null,2.0,null,3.0]"},
        OverflowCase{"nested", R"({"o": {"x": [1e400]}, "y": 1})", R"({"o":{"x":[null]},"y":1.0})"},
        OverflowCase{"whole_number_of_400_digits", "[1" + std::string(400, '0') + "]", "[null]"},
        OverflowCase{"tiny_number_is_zero", "[1e-400]", "[0.0]"},
        OverflowCase{"largest_double_is_kept", "[1.7976931348623157e308]",
                     "[1.7976931348623157e+308]"},
        OverflowCase{"rest_does_not_parse", R"({"a": 1e400, "b": })", std::nullopt},
        OverflowCase{"inside_a_text_is_text", R"(["1e400"])", R"(["1e400"])"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file of 1 MiB can hold some 170 000 such numbers; reading it must not
// cost a parse of the whole text for each of them.
TEST(JsonReader, ManyOutOfRangeNumbersAllReadAsNull) {
    constexpr int count = 100000;
    std::string text = "[";
    // The first number takes no comma before it, which keeps the list valid JSON.
    for (int i = 0; i < count; ++i) text += i ? ",1e999" : "1e999";
    text += "]";
    const auto value = parse_json(text);
    ASSERT_TRUE(value);
    const auto& list = std::get<JsonArray>(value->value);
    ASSERT_EQ(list.size(), static_cast<std::size_t>(count));
    // ASSERT leaves the test at the first wrong item instead of printing up to 100 000 failures.
    for (const auto& item : list) ASSERT_TRUE(std::holds_alternative<std::nullptr_t>(item.value));
}

TEST(JsonReader, NulInsideStringSurvives) {
    // The NUL is written as an escape, which JSON allows. The expected string gives its length, 3,
    // or it would end after the a.
    const auto value = parse_json(R"("a\u0000b")");
    ASSERT_TRUE(value);
    EXPECT_EQ(std::get<std::string>(value->value), std::string("a\0b", 3));
}

TEST(JsonReader, BigDocumentParses) {
    std::string text = "[";
    for (int i = 0; i < 200000; ++i) {
        if (i) text += ',';
        text += R"({"id":)" + std::to_string(i) + R"(,"name":"item"})";
    }
    text += "]";
    const auto value = parse_json(text);
    ASSERT_TRUE(value);
    const auto& array = std::get<JsonArray>(value->value);
    ASSERT_EQ(array.size(), 200000u);
    // Looking at the last item shows the list was read to its end: ids start at 0, so 200 000
    // items finish at 199999.
    EXPECT_EQ(std::get<double>(std::get<JsonObject>(array.back().value).at("id").value), 199999.0);
}

}  // namespace
}  // namespace vellmora::testing
