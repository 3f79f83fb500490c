// SDL's video, the window, its renderer and ImGui on top of them: what the
// window host needs before it can draw anything, made and torn down in the
// right order.
#pragma once

#include <memory>

#include "log.h"
#include "sdl_handles.h"
#include "vellmora/menu_api.h"

namespace vellmora::window {

struct WindowRequest {
    WindowSize size;
    bool fullscreen = false;
    bool accelerated = false;  // through the GPU instead of in plain memory
    // Drawn into memory for a screenshot: no display is needed.
    bool offscreen = false;
};

class WindowContext {
public:
    // Nothing when there is no window to draw in; the reason is logged.
    static std::unique_ptr<WindowContext> open(const WindowRequest& request, Log& log);
    ~WindowContext();
    WindowContext(const WindowContext&) = delete;
    WindowContext& operator=(const WindowContext&) = delete;

    SDL_Window* window() const { return window_.get(); }
    SDL_Renderer* renderer() const { return renderer_.get(); }
    // What the renderer draws on, in pixels.
    WindowSize size() const;
    bool fullscreen() const { return fullscreen_; }
    void toggle_fullscreen();

private:
    class Sdl;
    WindowContext() = default;

    // Destroyed in reverse: ImGui before the renderer, the renderer before
    // the window, the window before SDL itself.
    std::unique_ptr<Sdl> sdl_;
    WindowHandle window_;
    RendererHandle renderer_;
    bool imgui_ = false;
    bool fullscreen_ = false;
};

}  // namespace vellmora::window
