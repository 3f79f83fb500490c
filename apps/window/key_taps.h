// ImGui 1.86 reads which keys are down once a frame, so a key pressed and let
// go between two frames (a quick tap, or keys sent through XTEST) is never
// seen pressed: Enter in a field would do nothing. The release of such a key
// waits for the next frame, and so does every event after it.
#pragma once

#include <SDL.h>

#include <optional>
#include <set>

namespace vellmora::window {

class KeyTaps {
public:
    // True when the event is to wait: the host stops reading events until
    // the next frame has been drawn, then handles it first.
    bool hold(const SDL_Event& event);
    bool holding() const { return held_.has_value(); }
    std::optional<SDL_Event> take_held();
    void frame_drawn() { down_.clear(); }

private:
    std::set<SDL_Scancode> down_;  // pressed since the last frame
    std::optional<SDL_Event> held_;
};

}  // namespace vellmora::window
