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
    enum class Kind {
        text,
        key_down,
        key_repeat,
        key_up,
        modifiers_down,  // the modifier keys of `mod` pressed, and held
        modifiers_up,    // and let go
        click_move,
        click_down,
        click_up,
        paste,  // the clipboard holds `text`
        resize,
        quit,
        close_window,
        terminate  // a SIGTERM to the host itself
    };
    Kind kind = Kind::text;
    std::string text;  // typed or pasted text, or the caption to click
    SDL_Keycode key = SDLK_UNKNOWN;
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    SDL_Keymod mod = KMOD_NONE;
    // A press of the same click gesture: 2 for a double-click's second
    // press, which lands where the first one did.
    int clicks = 1;
    int width = 0;
    int height = 0;
};

struct EventScript {
    std::vector<EventStep> steps;
    std::vector<std::string> errors;  // one per line that was not understood
};

// Lines: {"text": "..."}, {"key": "Tab"} (SDL key names, "Shift+" or
// "Ctrl+" before them; "repeats": N holds the key for N repeats),
// {"click": "Play"}, {"double_click": "About"}, {"paste": "..."} (the
// clipboard's text, then Ctrl+V), {"resize": [W, H]}, {"close": true} (SDL's
// quit), {"close": "window"} (the window's close button), {"signal": "TERM"}.
// Blank lines are skipped.
EventScript read_event_script(const std::string& text);

}  // namespace vellmora::window
