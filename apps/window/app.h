// The window host's run: the engine's round of menu, game and menu again,
// in a real window or rendered to a PNG file without a display.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vellmora/menu_api.h"

namespace vellmora::window {

struct AppOptions {
    std::optional<std::string> settings_file;
    std::vector<std::pair<std::string, std::string>> set_for_run;
    std::string default_menu_file;
    std::optional<std::string> log_file;
    WindowSize size{1280, 720};
    bool fullscreen = false;
    bool accelerated = false;  // draw through the GPU instead of in plain memory
    // The start record at the first start of the menu.
    std::optional<std::string> error_message;
    bool reconnect_request = false;
    // Render one frame to this PNG file without a display, then exit.
    std::optional<std::string> screenshot;
    std::optional<std::string> script;  // menu inputs replayed before the screenshot
    std::optional<std::string> events;  // raw window input fed to the real window
};

// The process's exit status.
int run_app(const AppOptions& options);

}  // namespace vellmora::window
