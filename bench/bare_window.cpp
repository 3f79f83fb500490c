// The yardstick for the window host's costs: the least an SDL2 + Dear ImGui
// program can be that shows a menu-like window. One label and one button in
// DejaVu Sans at the host's normal text size, drawn by the same SDL software
// renderer and ImGui backends, a frame only when events arrive, and nothing
// else: no fontconfig, no images, no menu. scripts/bench-window.sh runs it
// beside the host on one display and prints the host's figures as ratios to
// this one's.
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>

namespace {

template <auto Destroy>
struct Deleter {
    template <typename T>
    void operator()(T* resource) const {
        if (resource != nullptr) Destroy(resource);
    }
};

struct SdlVideo {
    bool ok = SDL_Init(SDL_INIT_VIDEO) == 0;
    ~SdlVideo() {
        if (ok) SDL_Quit();
    }
};

struct ImGuiSession {
    ImGuiSession(SDL_Window* window, SDL_Renderer* renderer) {
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        // As in the host: a blinking cursor would draw while idle.
        ImGui::GetIO().ConfigInputTextCursorBlink = false;
        ImGui::StyleColorsDark();
        ImGui_ImplSDL2_InitForSDLRenderer(window);
        ImGui_ImplSDLRenderer_Init(renderer);
    }
    ~ImGuiSession() {
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    ImGuiSession(const ImGuiSession&) = delete;
    ImGuiSession& operator=(const ImGuiSession&) = delete;
};

// True when the button was pressed.
bool draw(int presses) {
    ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::Begin("##bare", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    const ImVec2 size = viewport->Size;
    // The button sits where scripts/bench-window.sh clicks: the middle of
    // the window, a label above it.
    const float px = ImGui::GetFontSize();
    ImGui::SetCursorPos(ImVec2(size.x / 2 - 6 * px, size.y / 2 - 2.5f * px));
    ImGui::Text("Pressed %d times", presses);
    ImGui::SetCursorPos(ImVec2(size.x / 2 - 6 * px, size.y / 2 - px));
    const bool pressed = ImGui::Button("Play", ImVec2(12 * px, 2 * px));
    ImGui::End();
    return pressed;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"A bare SDL2 + Dear ImGui window, the baseline of scripts/bench-window.sh"};
    int width = 1280;
    int height = 720;
    // The host's normal text at 1280x720 on the Main screen.
    float text_px = 33;
    std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    cli.add_option("--width", width)->check(CLI::Range(1, 16384));
    cli.add_option("--height", height)->check(CLI::Range(1, 16384));
    cli.add_option("--text-px", text_px)->check(CLI::Range(6.0f, 200.0f));
    cli.add_option("--font", font)->check(CLI::ExistingFile);
    CLI11_PARSE(cli, argc, argv);

    // The host's own defaults.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SdlVideo video;
    if (!video.ok) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    std::unique_ptr<SDL_Window, Deleter<SDL_DestroyWindow>> window(
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_RESIZABLE));
    if (!window) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    std::unique_ptr<SDL_Renderer, Deleter<SDL_DestroyRenderer>> renderer(
        SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    ImGuiSession imgui(window.get(), renderer.get());
    ImGui::GetIO().Fonts->AddFontFromFileTTF(font.c_str(), text_px);

    int presses = 0;
    bool running = true;
    bool pending = true;  // the first frame needs no event
    while (running) {
        SDL_Event event;
        if (!pending) {
            if (!SDL_WaitEvent(&event)) break;
            ImGui_ImplSDL2_ProcessEvent(&event);
            running = event.type != SDL_QUIT;
        }
        while (running && SDL_PollEvent(&event)) {
            ImGui_ImplSDL2_ProcessEvent(&event);
            running = event.type != SDL_QUIT;
        }
        if (!running) break;

        ImGui_ImplSDLRenderer_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        // A press changes the label, which the next frame shows at once,
        // as a program would draw the screen a button leads to.
        pending = draw(presses);
        if (pending) ++presses;
        ImGui::Render();
        SDL_SetRenderDrawColor(renderer.get(), 0x10, 0x13, 0x1a, 0xff);
        SDL_RenderClear(renderer.get());
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        SDL_RenderPresent(renderer.get());
    }
    return 0;
}
