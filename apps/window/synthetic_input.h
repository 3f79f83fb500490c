// The steps of an --events file turned into the SDL events a person's
// keyboard and mouse would give, pushed onto SDL's queue so that they take
// the window's whole input path.
#pragma once

#include <SDL.h>

#include <optional>

#include "click_targets.h"
#include "event_script.h"
#include "log.h"

namespace vellmora::window {

class SyntheticInput {
public:
    explicit SyntheticInput(Log& log) : log_(log) {}

    // `targets` are where the last frame drew its controls.
    void push(const EventStep& step, SDL_Window* window, const ClickTargets& targets);

private:
    Log& log_;
    // Where the last press landed, for its release.
    std::optional<Point> click_at_;
};

}  // namespace vellmora::window
