// The engine as the window host offers it to the menu: the shared engine
// services, plus what the window shows and the window's own information.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "basic_engine.h"
#include "log.h"

namespace vellmora::window {

// What the menu has asked the window to show, read by the host at each frame.
struct MenuScene {
    std::optional<std::string> background;
    std::string caption;
    std::optional<std::string> form;
    // Grows at every show_form, so the host can tell a new form from a
    // redraw of the one it already has.
    std::uint64_t form_serial = 0;
};

class WindowEngine : public BasicEngine {
public:
    WindowEngine(HostConfig config, Log& log);

    bool window_info_offered() override { return true; }
    std::optional<WindowInfo> window_info() override;
    void log(LogLevel level, std::string_view text) override;
    void open_url(const JsonValue& url) override;

    void set_clouds(bool on) override;
    bool set_background(std::string_view layer, std::string_view path) override;
    void set_caption(std::string_view text) override;
    void show_form(std::string_view form) override;

    void set_window_size(WindowSize size) { window_size_ = size; }
    const MenuScene& scene() const { return scene_; }
    // Each start of the menu begins with nothing shown.
    void clear_scene();

private:
    Log& log_;
    MenuScene scene_;
    WindowSize window_size_;
};

}  // namespace vellmora::window
