// Raw input for the real window, read from a file (--events): typed text,
// key presses, clicks on a control by its caption and window resizes. The
// host feeds one step at a time, each once the frame before has settled, so
// the whole of the window's input path runs as it does for a person.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace vellmora::window {

struct EventStep {
    enum class Kind { text, key_down, key_up, click_move, click_down, click_up, resize, quit };
    Kind kind = Kind::text;
    std::string text;  // typed text, or the caption to click
    SDL_Keycode key = SDLK_UNKNOWN;
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    int width = 0;
    int height = 0;
};

struct EventScript {
    std::vector<EventStep> steps;
    std::vector<std::string> errors;  // one per line that was not understood
};

// Lines: {"text": "..."}, {"key": "Tab"} (SDL key names), {"click": "Play"},
// {"resize": [W, H]}, {"close": true}. Blank lines are skipped.
EventScript read_event_script(const std::string& text);

}  // namespace vellmora::window
