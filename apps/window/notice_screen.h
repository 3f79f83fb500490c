// The engine's own screen for a menu that could not start.
#pragma once

#include <string>

#include "click_targets.h"
#include "fonts.h"
#include "vellmora/menu_api.h"

namespace vellmora::window {

// True when the player chose to quit.
bool draw_notice_screen(const std::string& reason, WindowSize window, const Fonts& fonts,
                        ClickTargets& targets);

}  // namespace vellmora::window
