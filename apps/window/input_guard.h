// Input that belongs to a screen the player no longer sees. A double-click's
// second press lands on whatever the first one brought up (About, then the
// Privacy policy button under the pointer); a key held down while a screen
// changed repeats into the new one. Neither reaches the new screen.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <map>

namespace vellmora::window {

class InputGuard {
public:
    // Another screen is up: a new form, the game, the menu started again.
    // ImGui repeats a key for as long as it thinks it held, and the guard
    // drops SDL's repeats from here on, so ImGui is told the keys are up: a
    // Return held into the new screen presses nothing there.
    void screen_changed();

    // True when the event is to be dropped before anything sees it.
    bool drop(const SDL_Event& event);

private:
    std::uint64_t screen_ = 0;
    struct Button {
        std::uint64_t pressed_on = 0;  // the screen of its last press
        bool dropping = false;         // its press was dropped: so is the release
    };
    std::array<Button, 8> buttons_{};
    std::map<SDL_Scancode, std::uint64_t> keys_;  // the screen each held key went down on
};

}  // namespace vellmora::window
