// Reading raw window input (--events); menu inputs (--script) are read by
// the engine's input-line reader, tested with the engine.
#include <gtest/gtest.h>

#include "event_script.h"

namespace vellmora::testing {
namespace {

using namespace window;

// Five lines become eight steps: a key is a press and a release, a click is a move, a press and a
// release, and the other three lines give one step each.
TEST(EventScriptLines, BecomeTheStepsOfARealPress) {
    using Kind = EventStep::Kind;
    EventScript script = read_event_script(
        "{\"key\": \"Tab\"}\n{\"click\": \"Play\"}\n{\"text\": \"al\"}\n{\"resize\": [800, "
        "600]}\n{\"close\": true}\n");
    ASSERT_TRUE(script.errors.empty());
    // Comparing the kinds as one list checks their order and number together.
    std::vector<Kind> kinds;
    for (const auto& step : script.steps) kinds.push_back(step.kind);
    EXPECT_EQ(kinds,
              (std::vector<Kind>{Kind::key_down, Kind::key_up, Kind::click_move, Kind::click_down,
                                 Kind::click_up, Kind::text, Kind::resize, Kind::quit}));
    EXPECT_EQ(script.steps[0].scancode, SDL_SCANCODE_TAB);
    // Step 3 is the press of the click, and it carries the label of the control to be clicked.
    EXPECT_EQ(script.steps[3].text, "Play");
    EXPECT_EQ(script.steps[6].width, 800);
}

// Modifiers are held around the key and let go after it; a double-click's
// second press is counted as such; a paste is the clipboard, then Ctrl+V.
TEST(EventScriptLines, HoldModifiersRepeatKeysAndCountClicks) {
    using Kind = EventStep::Kind;
    // Six lines give twenty steps: 4 for Shift+Tab, 4 for Return with its two repeats, 5 for the
    // double-click, 5 for the paste, and one each for the close and the signal.
    EventScript script = read_event_script(
        "{\"key\": \"Shift+Tab\"}\n{\"key\": \"Return\", \"repeats\": 2}\n"
        "{\"double_click\": \"About\"}\n{\"paste\": \"a\\nb\"}\n{\"close\": \"window\"}\n"
        "{\"signal\": \"TERM\"}\n");
    // The message is built only when the check fails, so front() is not called on an empty list.
    ASSERT_TRUE(script.errors.empty()) << script.errors.front();
    std::vector<Kind> kinds;
    for (const auto& step : script.steps) kinds.push_back(step.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::modifiers_down, Kind::key_down, Kind::key_up,
                                        Kind::modifiers_up,   Kind::key_down, Kind::key_repeat,
                                        Kind::key_repeat,     Kind::key_up,   Kind::click_move,
                                        Kind::click_down,     Kind::click_up, Kind::click_down,
                                        Kind::click_up,       Kind::paste,    Kind::modifiers_down,
                                        Kind::key_down,       Kind::key_up,   Kind::modifiers_up,
                                        Kind::close_window,   Kind::terminate}));
    // The modifier is named on the step that presses it, on the key itself and on the step that
    // lets it go.
    EXPECT_EQ(script.steps[0].mod, KMOD_LSHIFT);
    EXPECT_EQ(script.steps[1].scancode, SDL_SCANCODE_TAB);
    EXPECT_EQ(script.steps[1].mod, KMOD_LSHIFT);
    EXPECT_EQ(script.steps[3].mod, KMOD_LSHIFT);
    // One move serves both presses of a double-click; only the count tells them apart.
    EXPECT_EQ(script.steps[9].clicks, 1);
    EXPECT_EQ(script.steps[11].clicks, 2);
    EXPECT_EQ(script.steps[11].text, "About");
    // The escaped newline in the JSON arrives as a real one.
    EXPECT_EQ(script.steps[13].text, "a\nb");
    EXPECT_EQ(script.steps[15].scancode, SDL_SCANCODE_V);
    EXPECT_EQ(script.steps[15].mod, KMOD_LCTRL);
}

// Ten lines, of which only the text line is good: nine errors and one step. An unknown name, a
// value out of range and a line that is no object each cost just their own line. The negative
// height is chosen like the large width: -4294967295 cut to 32 bits is also 1, which would pass
// for a valid size.
TEST(EventScriptLines, BadLinesAreReportedAndSkipped) {
    // 4294967297 would be cut to 1 by a plain conversion to int.
    EventScript script = read_event_script(
        "{\"key\": \"NoSuchKey\"}\n{\"resize\": [0, 5]}\n[1]\n{\"wave\": 1}\n{\"text\": \"x\"}\n"
        "{\"resize\": [4294967297, 600]}\n{\"resize\": [800, -4294967295]}\n"
        "{\"key\": \"Tab\", \"repeats\": -1}\n{\"signal\": \"KILL\"}\n{\"close\": \"door\"}\n");
    EXPECT_EQ(script.errors.size(), 9u);
    ASSERT_EQ(script.steps.size(), 1u);
    EXPECT_EQ(script.steps[0].text, "x");
}

}  // namespace
}  // namespace vellmora::testing
