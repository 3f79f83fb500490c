// The frame of the engine's own screens (the stand-in game, the start-up
// failure): one centred column over a plain backdrop.
#pragma once

#include <imgui.h>

#include <string>

#include "click_targets.h"
#include "fonts.h"
#include "vellmora/menu_api.h"

namespace vellmora::window {

// The normal text size of these screens for a window.
float screen_text_px(WindowSize window);

// Opens the column; every call is paired with end_screen().
void begin_screen(const char* id, WindowSize window, const Fonts& fonts);
void end_screen();

// The menu's caption in the window's top-left corner, cut to the window's
// width.
void draw_caption(ImDrawList& list, const Fonts& fonts, const std::string& caption, float width);

// A full-width button in the column, recorded for scripted clicks.
bool screen_button(const std::string& label, ClickTargets& targets, bool primary = false);

}  // namespace vellmora::window
