/*
 * Parks the release of a key pressed since the last frame in a single slot, which take_held must
 * empty before hold parks another.
 */
#include "key_taps.h"

namespace vellmora::window {

bool KeyTaps::hold(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) {
        down_.insert(event.key.keysym.scancode);
        return false;
    }
    if (event.type != SDL_KEYUP || !down_.contains(event.key.keysym.scancode)) return false;
    held_ = event;
    return true;
}

std::optional<SDL_Event> KeyTaps::take_held() {
    std::optional<SDL_Event> event = held_;
    held_.reset();
    return event;
}

}  // namespace vellmora::window
