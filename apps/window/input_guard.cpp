#include "input_guard.h"

#include <imgui.h>

#include <algorithm>
#include <iterator>

namespace vellmora::window {

void InputGuard::screen_changed() {
    ++screen_;
    if (ImGui::GetCurrentContext() == nullptr) return;
    ImGuiIO& io = ImGui::GetIO();
    std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
}

bool InputGuard::drop(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN: {
            if (event.button.button >= buttons_.size()) return false;
            Button& button = buttons_[event.button.button];
            // SDL counts the clicks of one double-click: the second is part
            // of a gesture that began on an earlier screen.
            bool stale = event.button.clicks >= 2 && button.pressed_on != screen_;
            button.pressed_on = screen_;
            button.dropping = stale;
            return stale;
        }
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button >= buttons_.size()) return false;
            Button& button = buttons_[event.button.button];
            bool stale = button.dropping;
            button.dropping = false;
            return stale;
        }
        case SDL_KEYDOWN: {
            SDL_Scancode key = event.key.keysym.scancode;
            if (!event.key.repeat) {
                keys_[key] = screen_;
                return false;
            }
            auto held = keys_.find(key);
            return held != keys_.end() && held->second != screen_;
        }
        case SDL_KEYUP:
            // The release always gets through, or ImGui would hold the key
            // down for ever.
            keys_.erase(event.key.keysym.scancode);
            return false;
        default:
            return false;
    }
}

}  // namespace vellmora::window
