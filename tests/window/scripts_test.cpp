// Reading the two scripts a run can be given: menu inputs (--script) and
// raw window input (--events).
#include <gtest/gtest.h>

#include "event_script.h"
#include "input_script.h"

namespace vellmora::testing {
namespace {

using namespace window;

struct InputLineCase {
    std::string name;
    std::string line;
    bool understood;
};

std::ostream& operator<<(std::ostream& out, const InputLineCase& c) { return out << c.name; }

class InputScriptLines : public ::testing::TestWithParam<InputLineCase> {};

TEST_P(InputScriptLines, AreReadOrReportedWithoutStoppingTheRest) {
    const InputLineCase& c = GetParam();
    InputScript script = read_input_script(c.line + "\n{\"event\": \"after\"}\n");
    ASSERT_EQ(script.lines.size(), c.understood ? 2u : 1u);
    EXPECT_EQ(script.errors.size(), c.understood ? 0u : 1u);
    if (!c.understood) {
        EXPECT_TRUE(script.errors[0].starts_with("line 1: ")) << script.errors[0];
        // A message names the line, never repeats it: it may hold a password.
        EXPECT_EQ(script.errors[0].find("hunter2"), std::string::npos) << script.errors[0];
    }
    EXPECT_EQ(std::get<EventInput>(script.lines.back().input).name, "after");
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, InputScriptLines,
    ::testing::Values(
        InputLineCase{"submit", R"({"submit": {"name": "a", "password": "hunter2"}})", true},
        InputLineCase{"enter_in_a_field", R"({"submit": {}, "enter": "name"})", true},
        InputLineCase{"enter_without_a_field", R"({"submit": {}, "enter": true})", true},
        InputLineCase{"leave", R"({"submit": {}, "leave": true})", true},
        InputLineCase{"event", R"({"event": "window_resized"})", true},
        InputLineCase{"game_ends", R"({"game_ends": {"error_message": null}})", true},
        InputLineCase{"not_json", R"({"submit": {"password": "hunter2")", false},
        InputLineCase{"field_not_text", R"({"submit": {"password": ["hunter2"]}})", false},
        InputLineCase{"enter_a_number", R"({"submit": {}, "enter": 3})", false},
        InputLineCase{"unknown_shape", R"({"press": "hunter2"})", false},
        InputLineCase{"not_an_object", R"(["hunter2"])", false}),
    [](const auto& info) { return info.param.name; });

TEST(InputScriptLines, CarryTheirMarks) {
    InputScript script = read_input_script(
        R"({"submit": {"name": "a"}, "enter": "name", "leave": true})"
        "\n\n"
        R"({"game_ends": {"error_message": "Gone.", "reconnect_request": true}})");
    ASSERT_EQ(script.lines.size(), 2u);
    const auto& submit = std::get<Submission>(script.lines[0].input);
    EXPECT_EQ(submit.fields, (Fields{{"name", "a"}}));
    ASSERT_TRUE(submit.enter);
    EXPECT_EQ(submit.enter->field, "name");
    EXPECT_TRUE(submit.leave);
    const auto& ends = std::get<GameEndsInput>(script.lines[1].input);
    EXPECT_EQ(ends.error_message, "Gone.");
    EXPECT_TRUE(ends.reconnect_request);
    EXPECT_EQ(script.lines[1].number, 3);
}

TEST(EventScriptLines, BecomeTheStepsOfARealPress) {
    using Kind = EventStep::Kind;
    EventScript script = read_event_script(
        "{\"key\": \"Tab\"}\n{\"click\": \"Play\"}\n{\"text\": \"al\"}\n{\"resize\": [800, "
        "600]}\n{\"close\": true}\n");
    ASSERT_TRUE(script.errors.empty());
    std::vector<Kind> kinds;
    for (const auto& step : script.steps) kinds.push_back(step.kind);
    EXPECT_EQ(kinds,
              (std::vector<Kind>{Kind::key_down, Kind::key_up, Kind::click_move, Kind::click_down,
                                 Kind::click_up, Kind::text, Kind::resize, Kind::quit}));
    EXPECT_EQ(script.steps[0].scancode, SDL_SCANCODE_TAB);
    EXPECT_EQ(script.steps[3].text, "Play");
    EXPECT_EQ(script.steps[6].width, 800);
}

TEST(EventScriptLines, BadLinesAreReportedAndSkipped) {
    EventScript script = read_event_script(
        "{\"key\": \"NoSuchKey\"}\n{\"resize\": [0, 5]}\n[1]\n{\"wave\": 1}\n{\"text\": \"x\"}\n");
    EXPECT_EQ(script.errors.size(), 4u);
    ASSERT_EQ(script.steps.size(), 1u);
    EXPECT_EQ(script.steps[0].text, "x");
}

}  // namespace
}  // namespace vellmora::testing
