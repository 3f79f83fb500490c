/*
 * Turns one scripted step at a time into SDL events for the given window, or into the clipboard,
 * resize or signal call the step asks for. SyntheticInput::push picks the case; text and modifier
 * steps go to helpers that may push several events, the other steps push at most one. Click steps
 * share `click_at_`, which lasts from call to call, so a move or first press has to come before
 * the second press and release that reuse its position.
 */
#include "synthetic_input.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string>
#include <utility>

namespace vellmora::window {
namespace {

void push_text(const std::string& text, Uint32 window_id) {
    // SDL carries at most 31 bytes of text per event; cut at character
    // starts.
    std::size_t start = 0;
    // Forty ASCII bytes go out as events of 31 and 9. When a two-byte character fills bytes 30 and
    // 31, the cut at 31 falls on its second byte and moves back to 30, so the character goes whole
    // into the next event.
    while (start < text.size()) {
        std::size_t end = std::min(text.size(), start + 31);
        while (end < text.size() && end > start &&
               (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        // Zeroed afresh for each piece: the copy below adds no NUL, and SDL's 32-byte text array
        // needs one after the text.
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = window_id;
        std::memcpy(event.text.text, text.data() + start, end - start);
        SDL_PushEvent(&event);
        start = end;
    }
}

// ImGui reads the modifiers from SDL's keyboard state when a key event
// comes, so the state changes first and the modifier keys' own events follow.
void push_modifiers(SDL_Keymod mod, bool down, Uint32 window_id) {
    // A release clears the whole modifier state, not just the keys in `mod`.
    SDL_SetModState(down ? mod : KMOD_NONE);
    for (auto [held, scancode] :
         {std::pair{KMOD_LSHIFT, SDL_SCANCODE_LSHIFT}, std::pair{KMOD_LCTRL, SDL_SCANCODE_LCTRL}}) {
        // Other bits of `mod` reach the modifier state and the events' `mod` field but get no key
        // event of their own.
        if ((mod & held) == 0) continue;
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = window_id;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        event.key.keysym.mod = static_cast<Uint16>(down ? mod : KMOD_NONE);
        SDL_PushEvent(&event);
    }
}

}  // namespace

void SyntheticInput::push(const EventStep& step, SDL_Window* window, const ClickTargets& targets) {
    SDL_Event event{};
    Uint32 id = SDL_GetWindowID(window);
    using Kind = EventStep::Kind;
    switch (step.kind) {
        case Kind::text:
            push_text(step.text, id);
            return;
        case Kind::key_down:
        case Kind::key_repeat:
        case Kind::key_up:
            event.type = step.kind == Kind::key_up ? SDL_KEYUP : SDL_KEYDOWN;
            event.key.windowID = id;
            event.key.state = step.kind == Kind::key_up ? SDL_RELEASED : SDL_PRESSED;
            event.key.repeat = step.kind == Kind::key_repeat ? 1 : 0;
            event.key.keysym.sym = step.key;
            event.key.keysym.scancode = step.scancode;
            event.key.keysym.mod = static_cast<Uint16>(step.mod);
            SDL_PushEvent(&event);
            return;
        case Kind::modifiers_down:
        case Kind::modifiers_up:
            push_modifiers(step.mod, step.kind == Kind::modifiers_down, id);
            return;
        case Kind::paste:
            // Only the clipboard is filled; the keystroke that pastes takes key steps of its own.
            SDL_SetClipboardText(step.text.c_str());
            return;
        case Kind::click_move:
        case Kind::click_down:
        case Kind::click_up: {
            // The release, and a double-click's second press, land where the
            // first press did, though it may already have changed the screen.
            if (step.kind == Kind::click_move ||
                (step.kind == Kind::click_down && step.clicks == 1)) {
                auto target = targets.find(step.text);
                if (target == targets.end()) {
                    log_.warning("events: nothing named \"" + step.text + "\" to click");
                    // Forgetting the old position keeps a later release or second press from
                    // landing on the control clicked before.
                    click_at_.reset();
                    return;
                }
                click_at_ = target->second;
            }
            if (!click_at_) return;
            int x = static_cast<int>(click_at_->x);
            int y = static_cast<int>(click_at_->y);
            if (step.kind == Kind::click_move) {
                // SDL queues the motion event for a warp itself, so none is pushed here.
                SDL_WarpMouseInWindow(window, x, y);
                return;
            }
            event.type = step.kind == Kind::click_down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.windowID = id;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = step.kind == Kind::click_down ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = static_cast<Uint8>(step.clicks);
            event.button.x = x;
            event.button.y = y;
            SDL_PushEvent(&event);
            return;
        }
        case Kind::resize:
            SDL_SetWindowSize(window, step.width, step.height);
            return;
        case Kind::quit:
            event.type = SDL_QUIT;
            SDL_PushEvent(&event);
            return;
        case Kind::close_window:
            event.type = SDL_WINDOWEVENT;
            event.window.windowID = id;
            event.window.event = SDL_WINDOWEVENT_CLOSE;
            SDL_PushEvent(&event);
            return;
        case Kind::terminate:
            // This bypasses SDL's queue: a handler installed for SIGTERM has already run when
            // raise returns.
            std::raise(SIGTERM);
            return;
    }
}

}  // namespace vellmora::window
