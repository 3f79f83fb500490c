// The input-script reader both hosts replay scripts through.
#include "input_line.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace vellmora::testing {
namespace {

// Feeds script lines to read_input_line and checks which alternative of InputLine comes back. The
// table holds a line with the shape expected for it, and the parameterised test compares that
// shape with the variant's index; a refused line must also carry an error text. Two further tests
// look at what the table leaves out: the values carried inside a result, and the line numbers
// InputLineReader gives when it reads a whole stream.
struct LineCase {
    std::string name;
    std::string line;
    std::size_t shape;  // index into InputLine
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) { return out << c.name; }

// These positions mirror the order of InputLine's alternatives and must change with it. The
// static_assert ties bad to BadInput at compile time; the cases below hold the other five.
constexpr std::size_t submit = 0, event = 1, window = 2, setting = 3, game_ends = 4, bad = 5;
static_assert(std::is_same_v<std::variant_alternative_t<bad, InputLine>, BadInput>);

class InputLineShapes : public ::testing::TestWithParam<LineCase> {};

TEST_P(InputLineShapes, AreReadOrRefusedWithoutQuotingTheLine) {
    const LineCase& c = GetParam();
    InputLine line = read_input_line(c.line);
    EXPECT_EQ(line.index(), c.shape);
    if (const auto* refused = std::get_if<BadInput>(&line)) {
        // The error must say something, yet must not repeat the input.
        EXPECT_FALSE(refused->error.empty());
        // The line may hold a password.
        EXPECT_EQ(refused->error.find("hunter2"), std::string::npos) << refused->error;
    }
}

// The nul_byte case passes its length because a plain literal would end at the NUL: 17 characters
// of valid JSON, the NUL and 7 more make 25. So a reader that stopped at the NUL would wrongly
// accept it. 2147483648 is one more than the largest 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Shapes, InputLineShapes,
    ::testing::Values(
        LineCase{"submit", R"({"submit": {"name": "a", "password": "hunter2"}})", submit},
        LineCase{"enter_in_a_field", R"({"submit": {}, "enter": "name"})", submit},
        LineCase{"enter_without_a_field", R"({"submit": {}, "enter": true})", submit},
        LineCase{"leave", R"({"submit": {}, "leave": true})", submit},
        LineCase{"event", R"({"event": "window_resized"})", event},
        LineCase{"window", R"({"window": [800, 600]})", window},
        // A minimised window reports no room at all.
        LineCase{"window_of_no_size", R"({"window": [0, 0]})", window},
        LineCase{"setting", R"({"setting": {"key": "k", "remove": true}})", setting},
        LineCase{"game_ends", R"({"game_ends": {"error_message": null}})", game_ends},
        LineCase{"not_json", R"({"submit": {"password": "hunter2")", bad},
        LineCase{"not_an_object", R"(["hunter2"])", bad},
        LineCase{"unknown_shape", R"({"press": "hunter2"})", bad},
        LineCase{"a_key_too_many", R"({"submit": {"about": "About"}, "typo": 1})", bad},
        LineCase{"field_not_text", R"({"submit": {"password": ["hunter2"]}})", bad},
        LineCase{"enter_a_number", R"({"submit": {}, "enter": 3})", bad},
        LineCase{"nul_byte", std::string("{\"event\": \"quit\"}\0hunter2", 25), bad},
        LineCase{"window_negative", R"({"window": [-1, 600]})", bad},
        LineCase{"window_past_int", R"({"window": [2147483648, 600]})", bad},
        LineCase{"game_ends_unknown_key", R"({"game_ends": {"code": 1}})", bad}),
    [](const auto& info) { return info.param.name; });

TEST(InputLineMarks, AreCarriedOver) {
    auto line = read_input_line(R"({"submit": {"name": "a"}, "enter": "name", "leave": true})");
    // A reference into line, which therefore has to outlive it. std::get throws if the line was
    // read as another shape, which fails the test.
    const Submission& submission = std::get<SubmitInput>(line).submission;
    EXPECT_EQ(submission.fields, (Fields{{"name", "a"}}));
    ASSERT_TRUE(submission.enter);
    EXPECT_EQ(submission.enter->field, "name");
    EXPECT_TRUE(submission.leave);

    auto ends =
        std::get<GameEndsInput>(read_input_line(R"({"game_ends": {"error_message": "Gone.", )"
                                                R"("reconnect_request": true}})"));
    EXPECT_EQ(ends.error_message, "Gone.");
    EXPECT_TRUE(ends.reconnect_request);
}

TEST(InputLineReader, NumbersLinesCountingTheBlankOnesItSkips) {
    std::istringstream in("\n  \t\n{\"event\": \"a\"}\r\n\nnot json\n{\"event\": \"b\"}");
    InputLineReader reader(in);
    std::vector<std::uint64_t> numbers;
    std::vector<std::size_t> shapes;
    // A bad line is returned like the others and does not end the loop; only the end of the stream
    // does.
    while (auto next = reader.next()) {
        numbers.push_back(next->number);
        shapes.push_back(next->line.index());
    }
    EXPECT_EQ(numbers, (std::vector<std::uint64_t>{3, 5, 6}));
    EXPECT_EQ(shapes, (std::vector<std::size_t>{event, bad, event}));
}

}  // namespace
}  // namespace vellmora::testing
