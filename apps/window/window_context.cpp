#include "window_context.h"

#include <SDL_image.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "imgui_text_state.h"
#include "layout.h"
#include "one_line_paste.h"
#include "theme.h"

namespace vellmora::window {
namespace {

std::string no_display(const std::string& why) {
    return "no display to open a window on (" + why +
           "). Without a display, render a screen to a PNG file with --screenshot OUT.png, or "
           "run the window under xvfb-run.";
}

// A GPU shows up as a kernel graphics device. Without one, OpenGL can only be
// a software rasteriser, and finding that out would mean loading it.
bool has_gpu_device() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().starts_with("renderD")) return true;
    return std::filesystem::exists("/dev/nvidia0", error);
}

// The name the current OpenGL context's driver gives itself.
std::optional<std::string> gl_renderer_name() {
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned gl_renderer = 0x1F01;
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get ? get(gl_renderer) : nullptr;
    if (name == nullptr) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(name));
}

// Mesa's CPU rasterisers: slower than SDL's own 2D software renderer for a
// menu, and far larger (libLLVM alone is about 55 MB resident).
bool software_rasteriser(std::string_view name) {
    for (std::string_view cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (name.find(cpu) != std::string_view::npos) return true;
    return false;
}

void start_imgui(SDL_Window* window, SDL_Renderer* renderer) {
    IMGUI_CHECKVERSION();
    wipe_imgui_memory_when_freed();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the layout comes from the menu, not from last time
    io.LogFilename = nullptr;
    // A blinking cursor would need a frame every half second: the idle
    // menu draws nothing.
    io.ConfigInputTextCursorBlink = false;
    theme::apply_base_style(ImGui::GetStyle());
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    ImGui_ImplSDLRenderer_Init(renderer);
    paste_as_one_line(io);
}

}  // namespace

class WindowContext::Sdl {
public:
    bool ok = false;
    std::string error;
    Sdl() {
        ok = SDL_Init(SDL_INIT_VIDEO) == 0;
        if (!ok) error = SDL_GetError();
        if (ok) IMG_Init(IMG_INIT_PNG);
    }
    ~Sdl() {
        if (!ok) return;
        IMG_Quit();
        SDL_Quit();
    }
    Sdl(const Sdl&) = delete;
    Sdl& operator=(const Sdl&) = delete;
};

std::unique_ptr<WindowContext> WindowContext::open(const WindowRequest& request, Log& log) {
    const bool screenshot = request.offscreen;
    // No display is needed for a screenshot: SDL draws into memory. A driver
    // chosen by the caller's environment is respected.
    if (screenshot) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // A GPU draws where there is one; --accelerated asks for the graphics
    // driver whatever it turns out to be.
    const bool accelerated = (request.accelerated || has_gpu_device()) && !screenshot;
    if (!accelerated) {
        // A menu that draws only when something changes needs no GPU, and
        // SDL's 2D software renderer starts faster and in far less memory
        // than a software OpenGL stack standing in for one would.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    std::unique_ptr<WindowContext> context(new WindowContext);
    context->sdl_ = std::make_unique<Sdl>();
    if (!context->sdl_->ok && screenshot) {
        context->sdl_.reset();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        context->sdl_ = std::make_unique<Sdl>();
    }
    const Sdl& sdl = *context->sdl_;
    // With no display SDL falls back to drawing into memory, where nobody
    // would ever see the window; unless that was asked for, it is no display.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* driver = sdl.ok ? SDL_GetCurrentVideoDriver() : nullptr;
    if (!screenshot && sdl.ok && (asked == nullptr || *asked == '\0') && driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        log.error(no_display(std::string("only SDL's \"") + driver + "\" video driver started"));
        return nullptr;
    }
    if (!sdl.ok) {
        if (screenshot)
            log.error("cannot start SDL's video without a display: " + sdl.error);
        else
            log.error(no_display(sdl.error));
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (request.fullscreen && !screenshot) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    context->fullscreen_ = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    context->window_.reset(SDL_CreateWindow("Vellmora", SDL_WINDOWPOS_CENTERED,
                                            SDL_WINDOWPOS_CENTERED, request.size.width,
                                            request.size.height, flags));
    if (!context->window_) {
        log.error(std::string("cannot open the window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Window* window = context->window_.get();
    SDL_SetWindowMinimumSize(window, minimum_window.width, minimum_window.height);
    if (accelerated)
        context->renderer_.reset(
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (context->renderer_ && !request.accelerated) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(context->renderer_.get(), &info);
        const bool gl = info.name != nullptr && std::string_view(info.name).starts_with("opengl");
        const auto name = gl ? gl_renderer_name() : std::nullopt;
        if (gl && (!name || software_rasteriser(*name))) {
            log.info("window: OpenGL here is " + name.value_or("of unknown kind") +
                     ", no GPU; drawing in software");
            context->renderer_.reset();
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
    }
    if (!context->renderer_) {
        if (accelerated && request.accelerated)
            log.info("window: no accelerated renderer; drawing in software");
        context->renderer_.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    }
    if (!context->renderer_) {
        log.error(std::string("cannot make a renderer for the window: ") + SDL_GetError());
        return nullptr;
    }
    start_imgui(window, context->renderer_.get());
    context->imgui_ = true;
    return context;
}

WindowContext::~WindowContext() {
    if (!imgui_) return;
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

WindowSize WindowContext::size() const {
    WindowSize size;
    if (renderer_) SDL_GetRendererOutputSize(renderer_.get(), &size.width, &size.height);
    return size;
}

void WindowContext::toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_.get(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

}  // namespace vellmora::window
