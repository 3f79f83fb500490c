// Input that began on one screen does not act on the next.
#include "input_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellmora::window {
namespace {

// One step of a sequence: an event, or "screen" for a screen change.
struct Step {
    enum Kind { screen, press, release, key_down, key_repeat, key_up } kind;
    int clicks = 1;  // for a press
};

SDL_Event event_of(const Step& step) {
    SDL_Event event{};
    switch (step.kind) {
        case Step::press:
        case Step::release:
            event.type = step.kind == Step::press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.clicks = static_cast<Uint8>(step.clicks);
            break;
        default:
            event.type = step.kind == Step::key_up ? SDL_KEYUP : SDL_KEYDOWN;
            event.key.repeat = step.kind == Step::key_repeat ? 1 : 0;
            event.key.keysym.scancode = SDL_SCANCODE_RETURN;
            break;
    }
    return event;
}

struct GuardCase {
    std::string name;
    std::vector<Step> steps;
    std::vector<bool> dropped;  // for each step that is an event
};

std::ostream& operator<<(std::ostream& out, const GuardCase& c) { return out << c.name; }

class StaleInput : public ::testing::TestWithParam<GuardCase> {};

TEST_P(StaleInput, NeverReachesTheScreenAfterTheOneItBeganOn) {
    InputGuard guard;
    std::vector<bool> dropped;
    for (const Step& step : GetParam().steps) {
        if (step.kind == Step::screen)
            guard.screen_changed();
        else
            dropped.push_back(guard.drop(event_of(step)));
    }
    EXPECT_EQ(dropped, GetParam().dropped);
}

using S = Step;
INSTANTIATE_TEST_SUITE_P(
    Sequences, StaleInput,
    ::testing::Values(
        // About opens on the first click; the second lands on Privacy policy.
        GuardCase{"double_click_across_a_new_screen",
                  {{S::press}, {S::release}, {S::screen}, {S::press, 2}, {S::release}},
                  {false, false, true, true}},
        GuardCase{"double_click_on_one_screen",
                  {{S::press}, {S::release}, {S::press, 2}, {S::release}},
                  {false, false, false, false}},
        GuardCase{"a_new_click_after_a_screen_change",
                  {{S::press}, {S::release}, {S::screen}, {S::press}, {S::release}},
                  {false, false, false, false}},
        GuardCase{"a_triple_click_stays_dropped",
                  {{S::press},
                   {S::release},
                   {S::screen},
                   {S::press, 2},
                   {S::release},
                   {S::press, 3},
                   {S::release}},
                  {false, false, true, true, false, false}},
        // Enter held in the game's field: its repeats do not press OK on the
        // Error screen the game's end brought up; its release gets through.
        GuardCase{"key_held_across_a_screen_change",
                  {{S::key_down}, {S::screen}, {S::key_repeat}, {S::key_repeat}, {S::key_up}},
                  {false, true, true, false}},
        GuardCase{"key_held_on_one_screen",
                  {{S::key_down}, {S::key_repeat}, {S::key_up}},
                  {false, false, false}},
        GuardCase{"a_new_press_after_a_screen_change",
                  {{S::key_down}, {S::key_up}, {S::screen}, {S::key_down}, {S::key_repeat}},
                  {false, false, false, false}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vellmora::window
