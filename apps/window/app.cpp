#include "app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>

#include "click_targets.h"
#include "event_script.h"
#include "fonts.h"
#include "form_view.h"
#include "game_screen.h"
#include "images.h"
#include "input_script.h"
#include "layout.h"
#include "log.h"
#include "menu_module.h"
#include "notice_screen.h"
#include "run_settings.h"
#include "screen_frame.h"
#include "screenshot.h"
#include "sdl_handles.h"
#include "start_record.h"
#include "window_engine.h"

namespace vellmora::window {
namespace {

// ImGui needs a few frames after an input before what it draws stops
// changing (focus moves, a click's release, a new layout's first sizes).
constexpr int settle_frames = 3;

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& text : texts) out += (out.empty() ? "" : ", ") + text;
    return out;
}

std::string no_display(const std::string& why) {
    return "no display to open a window on (" + why +
           "). Without a display, render a screen to a PNG file with --screenshot OUT.png, or "
           "run the window under xvfb-run.";
}

struct SdlSession {
    bool ok = false;
    std::string error;
    SdlSession() {
        ok = SDL_Init(SDL_INIT_VIDEO) == 0;
        if (!ok) error = SDL_GetError();
        if (ok) IMG_Init(IMG_INIT_PNG);
    }
    ~SdlSession() {
        if (!ok) return;
        IMG_Quit();
        SDL_Quit();
    }
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
};

struct ImGuiSession {
    ImGuiSession(SDL_Window* window, SDL_Renderer* renderer) {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // the layout comes from the menu, not from last time
        io.LogFilename = nullptr;
        // A blinking cursor would need a frame every half second: the idle
        // menu draws nothing.
        io.ConfigInputTextCursorBlink = false;
        ImGui::StyleColorsDark();
        ImGuiStyle& style = ImGui::GetStyle();
        style.Colors[ImGuiCol_FrameBg] = ImVec4(0.08f, 0.10f, 0.15f, 0.92f);
        style.Colors[ImGuiCol_FrameBgHovered] = ImVec4(0.12f, 0.15f, 0.22f, 0.95f);
        style.Colors[ImGuiCol_FrameBgActive] = ImVec4(0.14f, 0.18f, 0.27f, 1.0f);
        style.Colors[ImGuiCol_Button] = ImVec4(0.22f, 0.26f, 0.35f, 0.92f);
        style.Colors[ImGuiCol_ButtonHovered] = ImVec4(0.30f, 0.36f, 0.48f, 0.95f);
        style.Colors[ImGuiCol_ButtonActive] = ImVec4(0.18f, 0.21f, 0.29f, 1.0f);
        style.Colors[ImGuiCol_CheckMark] = ImVec4(0.45f, 0.85f, 0.62f, 1.0f);
        style.FrameBorderSize = 1.0f;
        style.Colors[ImGuiCol_Border] = ImVec4(1, 1, 1, 0.14f);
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

// The submitted password leaves the host in the menu's hands; the host's own
// copy is overwritten once the handler has returned.
void wipe_fields(Submission& submission, const std::vector<std::string>& names) {
    for (const auto& name : names) {
        auto found = submission.fields.find(name);
        if (found != submission.fields.end() && !found->second.empty())
            explicit_bzero(found->second.data(), found->second.size());
    }
}

// The background covers the window, cropped rather than stretched.
void draw_cover(ImDrawList& list, const Image& image, ImVec2 size) {
    float image_aspect = static_cast<float>(image.width) / static_cast<float>(image.height);
    float window_aspect = size.x / std::max(size.y, 1.0f);
    ImVec2 uv_min(0, 0);
    ImVec2 uv_max(1, 1);
    if (image_aspect > window_aspect) {
        float keep = window_aspect / image_aspect;
        uv_min.x = (1 - keep) / 2;
        uv_max.x = 1 - uv_min.x;
    } else {
        float keep = image_aspect / window_aspect;
        uv_min.y = (1 - keep) / 2;
        uv_max.y = 1 - uv_min.y;
    }
    list.AddImage(image.texture, ImVec2(0, 0), size, uv_min, uv_max);
}

class App {
public:
    explicit App(const AppOptions& options)
        : options_(options),
          log_(options.log_file),
          run_settings_(options.settings_file ? options.settings_file : default_settings_path()),
          engine_(HostConfig{}, log_),
          view_(log_) {
        for (const auto& [key, value] : options.set_for_run) run_settings_.set_for_run(key, value);
        run_settings_.set_default("main_menu_script", options.default_menu_file);
        record_.error_message = options.error_message;
        record_.reconnect_request = options.reconnect_request;
    }

    ~App() {
        engine_.drop_handlers();
        module_.reset();
        record_.wipe_password();
    }

    int run();

private:
    enum class Mode { menu, game, notice, done };

    bool open_window();
    void save_settings();
    void start_menu();
    void after_handler();
    void enter_game();
    void end_game(const GameEnd& end);
    void deliver(Submission submission);
    void raise(std::string_view event);
    void process(const SDL_Event& event);
    void run_step(const EventStep& step);
    void replay(const InputScript& script);
    void frame(bool screenshot_now = false);
    WindowSize window_size() const;
    float wanted_text_px(WindowSize window) const;

    const AppOptions& options_;
    Log log_;
    RunSettings run_settings_;
    WindowEngine engine_;
    SettingsStore& settings_ = engine_.settings();
    StartRecord& record_ = engine_.record();
    std::optional<MenuModule> module_;

    // Destroyed in reverse: textures and ImGui before the renderer, the
    // renderer before the window, the window before SDL itself.
    std::unique_ptr<SdlSession> sdl_;
    WindowHandle window_;
    RendererHandle renderer_;
    std::unique_ptr<ImGuiSession> imgui_;
    std::unique_ptr<Images> images_;
    std::unique_ptr<Fonts> fonts_;

    FormView view_;
    GameScreen game_;
    ClickTargets targets_;
    std::deque<EventStep> steps_;
    std::optional<Point> click_at_;
    std::uint64_t shown_serial_ = 0;
    std::string notice_;
    Mode mode_ = Mode::menu;
    int frames_due_ = settle_frames;
    int status_ = 0;
    bool fullscreen_ = false;
    std::optional<std::string> screenshot_error_;
};

bool App::open_window() {
    bool screenshot = options_.screenshot.has_value();
    // No display is needed for a screenshot: SDL draws into memory. A driver
    // chosen by the caller's environment is respected.
    if (screenshot) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const bool accelerated = options_.accelerated && !screenshot;
    if (!accelerated) {
        // A menu that draws only when something changes needs no GPU, and
        // SDL's 2D software renderer starts faster and in far less memory
        // than a graphics driver (or a software OpenGL stack standing in for
        // one) would.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    sdl_ = std::make_unique<SdlSession>();
    if (!sdl_->ok && screenshot) {
        sdl_.reset();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        sdl_ = std::make_unique<SdlSession>();
    }
    // With no display SDL falls back to drawing into memory, where nobody
    // would ever see the window; unless that was asked for, it is no display.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* driver = sdl_->ok ? SDL_GetCurrentVideoDriver() : nullptr;
    if (!screenshot && sdl_->ok && (asked == nullptr || *asked == '\0') && driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        log_.error(no_display(std::string("only SDL's \"") + driver + "\" video driver started"));
        return false;
    }
    if (!sdl_->ok) {
        if (screenshot)
            log_.error("cannot start SDL's video without a display: " + sdl_->error);
        else
            log_.error(no_display(sdl_->error));
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (options_.fullscreen && !screenshot) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    fullscreen_ = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    window_.reset(SDL_CreateWindow("Vellmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options_.size.width, options_.size.height, flags));
    if (!window_) {
        log_.error(std::string("cannot open the window: ") + SDL_GetError());
        return false;
    }
    if (accelerated)
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1,
                                           SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!renderer_) {
        if (accelerated) log_.info("window: no accelerated renderer; drawing in software");
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!renderer_) {
        log_.error(std::string("cannot make a renderer for the window: ") + SDL_GetError());
        return false;
    }
    imgui_ = std::make_unique<ImGuiSession>(window_.get(), renderer_.get());
    images_ = std::make_unique<Images>(renderer_.get(), log_);
    fonts_ = std::make_unique<Fonts>(log_);
    engine_.set_window_size(window_size());
    return true;
}

WindowSize App::window_size() const {
    WindowSize size;
    if (renderer_) SDL_GetRendererOutputSize(renderer_.get(), &size.width, &size.height);
    return size;
}

float App::wanted_text_px(WindowSize window) const {
    if (mode_ == Mode::menu)
        return static_cast<float>(place_form(view_.size(), window).length(default_text_height));
    return screen_text_px(window);
}

void App::save_settings() {
    // A screenshot shows a screen; it does not change the player's settings.
    if (options_.screenshot) return;
    if (auto error = run_settings_.save(settings_)) log_.error("settings: " + *error);
}

void App::start_menu() {
    view_.clear();
    engine_.clear_scene();
    engine_.begin_start();
    mode_ = Mode::menu;
    frames_due_ = settle_frames;
    auto opened = MenuModule::open(settings_.get("main_menu_script"));
    if (auto* failure = std::get_if<MenuModule::Failure>(&opened)) {
        if (failure->log) log_.error(*failure->log);
        log_.error("menu: cannot start: " + failure->reason);
        notice_ = "The menu file could not be run: " + failure->reason + ".";
        mode_ = Mode::notice;
        return;
    }
    module_.emplace(std::move(std::get<MenuModule>(opened)));
    log_.info("menu: started");
    module_->start(engine_);
    after_handler();
}

void App::after_handler() {
    frames_due_ = settle_frames;
    if (engine_.scene().form_serial != shown_serial_) {
        shown_serial_ = engine_.scene().form_serial;
        if (engine_.scene().form) {
            view_.show(*engine_.scene().form);
            log_.info("menu: showing a form with buttons: " + joined(view_.button_captions()));
        }
    }
    switch (engine_.leaving()) {
        case BasicEngine::Leaving::no:
            break;
        case BasicEngine::Leaving::close:
            log_.info("menu: closed");
            engine_.drop_handlers();
            module_.reset();
            view_.clear();
            mode_ = Mode::done;
            status_ = 0;
            break;
        case BasicEngine::Leaving::start:
            enter_game();
            break;
    }
}

void App::enter_game() {
    // The module's code runs no more: its handlers go before the module does.
    engine_.drop_handlers();
    module_.reset();
    view_.clear();
    save_settings();
    game_.begin();
    mode_ = Mode::game;
    frames_due_ = settle_frames;
    log_.info("game: " + joining_line(record_));
}

void App::end_game(const GameEnd& end) {
    switch (end.kind) {
        case GameEnd::Kind::left:
            log_.info("game: left");
            record_.error_message.reset();
            record_.reconnect_request = false;
            break;
        case GameEnd::Kind::error:
            log_.info("game: ended with an error: " + end.error_message);
            record_.error_message = end.error_message;
            record_.reconnect_request = false;
            break;
        case GameEnd::Kind::reconnect_request:
            log_.info("game: the server asks to reconnect");
            record_.error_message.reset();
            record_.reconnect_request = true;
            break;
    }
    start_menu();
}

void App::deliver(Submission submission) {
    if (mode_ != Mode::menu || !module_) return;
    auto secrets = view_.secret_names();
    engine_.submit(submission);
    wipe_fields(submission, secrets);
    after_handler();
}

void App::raise(std::string_view event) {
    if (mode_ != Mode::menu || !module_) return;
    engine_.raise_event(event);
    after_handler();
}

void App::process(const SDL_Event& event) {
    frames_due_ = settle_frames;
    switch (event.type) {
        case SDL_QUIT:
            if (mode_ == Mode::menu && module_)
                deliver(view_.leave());
            else
                mode_ = Mode::done;
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Escape would make ImGui undo the edit in the field that has
            // the keyboard; here it means leaving the form with what was
            // typed.
            if (event.key.keysym.sym == SDLK_ESCAPE) {
                if (event.type == SDL_KEYDOWN && !event.key.repeat && mode_ == Mode::menu &&
                    view_.showing() && !view_.frozen())
                    deliver(view_.leave());
                return;
            }
            if (event.key.keysym.sym == SDLK_F11) {
                if (event.type == SDL_KEYDOWN && !event.key.repeat) {
                    fullscreen_ = !fullscreen_;
                    SDL_SetWindowFullscreen(window_.get(),
                                            fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                    engine_.set_window_size(window_size());
                    raise("fullscreen_changed");
                }
                return;
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                engine_.set_window_size(window_size());
                raise("window_resized");
            }
            break;
        default:
            break;
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
}

void App::run_step(const EventStep& step) {
    SDL_Event event{};
    Uint32 id = SDL_GetWindowID(window_.get());
    using Kind = EventStep::Kind;
    switch (step.kind) {
        case Kind::text: {
            // SDL carries at most 31 bytes of text per event; cut at
            // character starts.
            std::size_t start = 0;
            while (start < step.text.size()) {
                std::size_t end = std::min(step.text.size(), start + 31);
                while (end < step.text.size() && end > start &&
                       (static_cast<unsigned char>(step.text[end]) & 0xC0) == 0x80)
                    --end;
                SDL_Event text{};
                text.type = SDL_TEXTINPUT;
                text.text.windowID = id;
                std::memcpy(text.text.text, step.text.data() + start, end - start);
                SDL_PushEvent(&text);
                start = end;
            }
            return;
        }
        case Kind::key_down:
        case Kind::key_up:
            event.type = step.kind == Kind::key_down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.windowID = id;
            event.key.state = step.kind == Kind::key_down ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = step.key;
            event.key.keysym.scancode = step.scancode;
            SDL_PushEvent(&event);
            return;
        case Kind::click_move:
        case Kind::click_down:
        case Kind::click_up: {
            // The release lands where the press did, though the press may
            // already have changed the screen.
            if (step.kind != Kind::click_up) {
                auto target = targets_.find(step.text);
                if (target == targets_.end()) {
                    log_.warning("events: nothing named \"" + step.text + "\" to click");
                    click_at_.reset();
                    return;
                }
                click_at_ = target->second;
            }
            if (!click_at_) return;
            int x = static_cast<int>(click_at_->x);
            int y = static_cast<int>(click_at_->y);
            if (step.kind == Kind::click_move) {
                SDL_WarpMouseInWindow(window_.get(), x, y);
                return;
            }
            event.type = step.kind == Kind::click_down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.windowID = id;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = step.kind == Kind::click_down ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = x;
            event.button.y = y;
            SDL_PushEvent(&event);
            return;
        }
        case Kind::resize:
            SDL_SetWindowSize(window_.get(), step.width, step.height);
            return;
        case Kind::quit:
            event.type = SDL_QUIT;
            SDL_PushEvent(&event);
            return;
    }
}

void App::replay(const InputScript& script) {
    for (const auto& error : script.errors) log_.warning("script: " + error);
    for (const auto& line : script.lines) {
        if (mode_ == Mode::done || mode_ == Mode::notice) break;
        if (const auto* submission = std::get_if<Submission>(&line.input)) {
            if (mode_ == Mode::menu)
                deliver(*submission);
            else
                log_.warning("script: line " + std::to_string(line.number) +
                             ": no menu is running");
        } else if (const auto* event = std::get_if<EventInput>(&line.input)) {
            if (mode_ == Mode::menu)
                raise(event->name);
            else
                log_.warning("script: line " + std::to_string(line.number) +
                             ": no menu is running");
        } else if (const auto* ends = std::get_if<GameEndsInput>(&line.input)) {
            if (mode_ != Mode::game) {
                log_.warning("script: line " + std::to_string(line.number) +
                             ": no game is running");
                continue;
            }
            GameEnd end;
            if (ends->error_message)
                end = {GameEnd::Kind::error, *ends->error_message};
            else if (ends->reconnect_request)
                end = {GameEnd::Kind::reconnect_request, {}};
            end_game(end);
            // A game can end with both; the record carries what the line says.
            record_.reconnect_request = ends->reconnect_request;
        }
    }
}

void App::frame(bool screenshot_now) {
    WindowSize window = window_size();
    if (fonts_->ensure(wanted_text_px(window))) ImGui_ImplSDLRenderer_DestroyFontsTexture();
    float px = fonts_->normal_px();
    ImGuiStyle& style = ImGui::GetStyle();
    style.FrameRounding = px * 0.22f;
    style.ItemInnerSpacing = ImVec2(px * 0.45f, px * 0.3f);
    style.ScrollbarSize = px * 0.55f;
    style.ScrollbarRounding = px * 0.3f;
    style.GrabMinSize = px * 0.5f;

    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    targets_.clear();

    std::optional<Submission> submitted;
    std::optional<GameEnd> game_end;
    bool quit = false;
    ImVec2 display = ImGui::GetIO().DisplaySize;
    switch (mode_) {
        case Mode::menu: {
            const MenuScene& scene = engine_.scene();
            if (scene.background)
                draw_cover(*ImGui::GetBackgroundDrawList(), images_->get(*scene.background),
                           display);
            submitted = view_.draw({*fonts_, *images_, window, targets_});
            if (!scene.caption.empty()) {
                ImFont* font = fonts_->get(FontSize::small);
                float size = std::clamp(px * 0.5f, 12.0f, 17.0f);
                ImVec2 at(size * 0.6f, size * 0.4f);
                ImDrawList& top = *ImGui::GetForegroundDrawList();
                top.AddText(font, size, ImVec2(at.x + 1, at.y + 1), IM_COL32(0, 0, 0, 0xb0),
                            scene.caption.c_str());
                top.AddText(font, size, at, IM_COL32(0xe8, 0xec, 0xf2, 0xff),
                            scene.caption.c_str());
            }
            break;
        }
        case Mode::game:
            game_end = game_.draw(record_, window, *fonts_, targets_);
            break;
        case Mode::notice:
            quit = draw_notice_screen(notice_, window, *fonts_, targets_);
            break;
        case Mode::done:
            break;
    }

    ImGui::Render();
    SDL_SetRenderDrawColor(renderer_.get(), 0x10, 0x13, 0x1a, 0xff);
    SDL_RenderClear(renderer_.get());
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    if (screenshot_now) screenshot_error_ = save_screenshot(renderer_.get(), *options_.screenshot);
    SDL_RenderPresent(renderer_.get());

    // What the player did is acted on after the frame: the menu's handler
    // may show a new form, which is for the next frame to draw.
    if (submitted) deliver(std::move(*submitted));
    if (game_end) end_game(*game_end);
    if (quit) mode_ = Mode::done;
}

int App::run() {
    if (auto error = run_settings_.load(settings_)) log_.error("settings: " + *error);
    if (!open_window()) return 1;

    start_menu();

    if (options_.screenshot) {
        if (options_.script) {
            if (auto text = read_file(*options_.script))
                replay(read_input_script(*text));
            else
                log_.error("script: cannot read " + *options_.script);
        }
        if (mode_ == Mode::done) {
            log_.error("screenshot: the menu closed before anything was drawn");
            return 1;
        }
        for (int i = 0; i < settle_frames + 1; ++i) frame(i == settle_frames);
        if (screenshot_error_) {
            log_.error("screenshot: " + *screenshot_error_);
            return 1;
        }
        log_.info("screenshot: wrote " + *options_.screenshot);
        return 0;
    }

    if (options_.events) {
        if (auto text = read_file(*options_.events)) {
            auto script = read_event_script(*text);
            for (const auto& error : script.errors) log_.warning("events: " + error);
            steps_.assign(script.steps.begin(), script.steps.end());
        } else {
            log_.error("events: cannot read " + *options_.events);
        }
    }

    while (mode_ != Mode::done) {
        SDL_Event event;
        if (frames_due_ > 0) {
            while (mode_ != Mode::done && SDL_PollEvent(&event)) process(event);
        } else if (!steps_.empty()) {
            EventStep step = steps_.front();
            steps_.pop_front();
            run_step(step);
            frames_due_ = settle_frames;
            continue;
        } else if (SDL_WaitEvent(&event)) {
            // Idle: blocks here, using no time, until something happens.
            process(event);
            while (mode_ != Mode::done && SDL_PollEvent(&event)) process(event);
        }
        if (mode_ == Mode::done) break;
        if (frames_due_ > 0) {
            frame();
            --frames_due_;
        }
    }
    save_settings();
    return status_;
}

}  // namespace

int run_app(const AppOptions& options) {
    App app(options);
    return app.run();
}

}  // namespace vellmora::window
