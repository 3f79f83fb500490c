#include "window_engine.h"

#include <utility>
#include <variant>

#include "browser.h"

namespace vellmora::window {

WindowEngine::WindowEngine(HostConfig config, Log& log)
    : BasicEngine(std::move(config)), log_(log) {}

std::optional<WindowInfo> WindowEngine::window_info() { return WindowInfo{window_size_}; }

void WindowEngine::log(LogLevel level, std::string_view text) { log_.write(level, text); }

void WindowEngine::open_url(const JsonValue& url) {
    // The address is the build's to show; the host names no page in its log.
    const auto* text = std::get_if<std::string>(&url.value);
    if (!text) {
        log_.warning("browser: the page address is not a text; nothing is opened");
        return;
    }
    log_.write(LogLevel::action, "browser: opening a page");
    if (auto error = open_in_browser(*text)) log_.error("browser: " + *error);
}

// The window host has no sky to draw clouds in; the menu asks for them off.
void WindowEngine::set_clouds(bool) {}

bool WindowEngine::set_background(std::string_view layer, std::string_view path) {
    if (layer != "background") {
        log_.warning("the window host draws no background layer named \"" + std::string(layer) +
                     "\"");
        return false;
    }
    scene_.background = std::string(path);
    return true;
}

void WindowEngine::set_caption(std::string_view text) { scene_.caption = std::string(text); }

void WindowEngine::show_form(std::string_view form) {
    scene_.form = std::string(form);
    ++scene_.form_serial;
}

void WindowEngine::clear_scene() {
    auto serial = scene_.form_serial;
    scene_ = MenuScene{};
    scene_.form_serial = serial;
}

}  // namespace vellmora::window
