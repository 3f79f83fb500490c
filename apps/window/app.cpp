#include "app.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>

#include "backdrop.h"
#include "click_targets.h"
#include "event_script.h"
#include "fonts.h"
#include "form_view.h"
#include "frame_content.h"
#include "game_screen.h"
#include "images.h"
#include "imgui_text_state.h"
#include "input_guard.h"
#include "input_line.h"
#include "key_taps.h"
#include "layout.h"
#include "log.h"
#include "notice_screen.h"
#include "round.h"
#include "run_settings.h"
#include "screen_frame.h"
#include "screenshot.h"
#include "start_record.h"
#include "synthetic_input.h"
#include "theme.h"
#include "window_context.h"
#include "window_engine.h"

namespace vellmora::window {
namespace {

// ImGui needs a frame or two after an input before what it draws stops
// changing (a focus request or a Tab lands a frame later, a new layout takes
// its sizes). After anything happens the host runs at least `least_frames`
// and then stops at the first frame that draws what the one before did, or
// after `settle_frames`. Frames that draw nothing new cost ImGui's own work
// only: they are neither rasterised nor presented.
constexpr int settle_frames = 8;
constexpr int least_frames = 2;
// A screenshot is the frame after a fixed number of them, whatever they drew.
constexpr int screenshot_frames = 4;

// Draws only inside `area`: every command's clip rect is cut down to it.
void clip_to(ImDrawData& data, const PixelArea& area) {
    for (int i = 0; i < data.CmdListsCount; ++i)
        for (ImDrawCmd& cmd : data.CmdLists[i]->CmdBuffer) {
            ImVec4& clip = cmd.ClipRect;
            clip = ImVec4(std::max(clip.x, area.min_x), std::max(clip.y, area.min_y),
                          std::min(clip.z, area.max_x), std::min(clip.w, area.max_y));
        }
}

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The submitted password leaves the host in the menu's hands; the host's own
// copy is overwritten once the handler has returned.
void wipe_fields(Submission& submission, const std::vector<std::string>& names) {
    for (const auto& name : names) {
        auto found = submission.fields.find(name);
        if (found != submission.fields.end() && !found->second.empty())
            explicit_bzero(found->second.data(), found->second.size());
    }
}

class App : private RoundHost {
public:
    explicit App(const AppOptions& options)
        : options_(options),
          log_(options.log_file),
          run_settings_(options.settings_file ? options.settings_file : default_settings_path()),
          engine_(HostConfig{}, log_),
          round_(engine_, settings_, record_, *this),
          view_(log_),
          input_(log_) {
        for (const auto& [key, value] : options.set_for_run) run_settings_.set_for_run(key, value);
        run_settings_.set_default("main_menu_script", options.default_menu_file);
        record_.error_message = options.error_message;
        record_.reconnect_request = options.reconnect_request;
    }

    ~App() {
        round_.stop();
        record_.wipe_password();
    }

    int run();

private:
    enum class Mode { menu, game, notice, done };

    bool open_window();
    void save_settings();

    void starting() override;
    void menu_opened(const std::string& file) override;
    void menu_failed(const MenuModule::Failure& failure) override;
    void menu_called() override;
    void menu_closed() override;
    void game_started() override;

    void end_game(const GameEnd& end);
    void deliver(Submission submission);
    void raise(std::string_view event);
    void drain_events();
    void process(SDL_Event& event);
    void handle(const SDL_Event& event);
    bool handle_key(const SDL_KeyboardEvent& key);
    void close_app();
    void settle();
    void replay(std::istream& script);
    // True when it drew something other than the frame before it.
    bool frame(bool screenshot_now = false);
    WindowSize window_size() const;
    float wanted_text_px(WindowSize window) const;

    const AppOptions& options_;
    Log log_;
    RunSettings run_settings_;
    WindowEngine engine_;
    SettingsStore& settings_ = engine_.settings();
    StartRecord& record_ = engine_.record();
    // Goes before the engine: the running menu's handlers point into it.
    Round round_;

    // Textures and ImGui's fonts go before the context that made them.
    std::unique_ptr<WindowContext> context_;
    std::unique_ptr<Images> images_;
    std::unique_ptr<Backdrop> backdrop_;
    std::unique_ptr<Fonts> fonts_;

    FormView view_;
    GameScreen game_;
    ClickTargets targets_;
    std::deque<EventStep> steps_;
    SyntheticInput input_;
    InputGuard guard_;
    KeyTaps taps_;
    std::uint64_t shown_serial_ = 0;
    std::string notice_;
    Mode mode_ = Mode::menu;
    int frames_due_ = settle_frames;
    int least_due_ = least_frames;
    // SDL's software renderer draws on the window's own pixels, which keep
    // the last presented frame: a frame can be drawn again only in part.
    bool keeps_pixels_ = false;
    // What the window shows now, and what this frame would draw.
    FrameContent presented_;
    FrameContent drawn_;
    int status_ = 0;
    std::optional<std::string> screenshot_error_;
};

bool App::open_window() {
    context_ = WindowContext::open(
        {options_.size, options_.fullscreen, options_.accelerated, options_.screenshot.has_value()},
        log_);
    if (!context_) return false;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(context_->renderer(), &info);
    theme::set_rounded_corners((info.flags & SDL_RENDERER_ACCELERATED) != 0);
    keeps_pixels_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    images_ = std::make_unique<Images>(context_->renderer(), log_);
    backdrop_ = std::make_unique<Backdrop>(context_->renderer(), log_);
    fonts_ = std::make_unique<Fonts>(log_, context_->renderer());
    engine_.set_window_size(window_size());
    return true;
}

WindowSize App::window_size() const { return context_ ? context_->size() : WindowSize{}; }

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

void App::starting() {
    guard_.screen_changed();
    view_.clear();
    engine_.clear_scene();
    mode_ = Mode::menu;
    settle();
}

void App::settle() {
    frames_due_ = settle_frames;
    least_due_ = least_frames;
}

void App::menu_opened(const std::string&) { log_.info("menu: started"); }

void App::menu_failed(const MenuModule::Failure& failure) {
    if (failure.log) log_.error(*failure.log);
    log_.error("menu: cannot start: " + failure.reason);
    notice_ = "The menu file could not be run: " + failure.reason + ".";
    if (fonts_) fonts_->note(notice_);
    mode_ = Mode::notice;
}

void App::menu_called() {
    settle();
    if (engine_.scene().form_serial == shown_serial_) return;
    shown_serial_ = engine_.scene().form_serial;
    guard_.screen_changed();
    // The atlas must hold the new texts before the next frame begins.
    if (fonts_) {
        fonts_->note(engine_.scene().caption);
        if (engine_.scene().form) fonts_->note(*engine_.scene().form);
    }
    if (engine_.scene().form) view_.show(*engine_.scene().form);
}

void App::menu_closed() {
    log_.info("menu: closed");
    view_.clear();
    mode_ = Mode::done;
    status_ = 0;
}

void App::game_started() {
    guard_.screen_changed();
    view_.clear();
    save_settings();
    if (auto refusal = join_refusal(record_)) {
        // Reported as a failed join is: the menu shows it at its next start.
        log_.info("game: cannot join: " + *refusal);
        round_.end_game("Could not join the world: " + *refusal + ".", false);
        return;
    }
    game_.begin();
    if (fonts_) game_.note_texts(record_, *fonts_);
    mode_ = Mode::game;
    settle();
    log_.info("game: " + joining_line(record_));
}

void App::end_game(const GameEnd& end) {
    switch (end.kind) {
        case GameEnd::Kind::left:
            log_.info("game: left");
            round_.end_game(std::nullopt, false);
            break;
        case GameEnd::Kind::error:
            log_.info("game: ended with an error: " + end.error_message);
            round_.end_game(end.error_message, false);
            break;
        case GameEnd::Kind::reconnect_request:
            log_.info("game: the server asks to reconnect");
            round_.end_game(std::nullopt, true);
            break;
    }
}

void App::deliver(Submission submission) {
    if (mode_ != Mode::menu || !round_.running()) return;
    auto secrets = view_.secret_names();
    round_.submit(submission);
    wipe_fields(submission, secrets);
}

void App::raise(std::string_view event) {
    if (mode_ != Mode::menu || !round_.running()) return;
    round_.raise_event(event);
}

// Everything queued, up to a key's release that must wait for a frame.
void App::drain_events() {
    if (auto held = taps_.take_held()) process(*held);
    SDL_Event event;
    while (mode_ != Mode::done && !taps_.holding() && SDL_PollEvent(&event)) process(event);
}

void App::process(SDL_Event& event) {
    settle();
    if (taps_.hold(event)) return;
    if (!guard_.drop(event)) handle(event);
    // Typed text may be a password: this copy of it goes now.
    if (event.type == SDL_TEXTINPUT) explicit_bzero(event.text.text, sizeof event.text.text);
    if (event.type == SDL_TEXTEDITING) explicit_bzero(event.edit.text, sizeof event.edit.text);
}

// The window's close button and SIGTERM (which SDL turns into the same quit
// event) end the app from every screen, as in any desktop app; the settings
// are saved on the way out. Escape is the menu's own way back.
void App::close_app() {
    log_.info("window: closed");
    round_.stop();
    view_.clear();
    mode_ = Mode::done;
    status_ = 0;
}

void App::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            close_app();
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (handle_key(event.key)) return;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                close_app();
                return;
            }
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                engine_.set_window_size(window_size());
                raise("window_resized");
            }
            // What was on screen is gone: the next frame is presented even
            // if it draws the same.
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) presented_.forget();
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            presented_.forget();
            break;
        default:
            break;
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
}

// The keys the host answers itself; true when ImGui is not to see the key.
bool App::handle_key(const SDL_KeyboardEvent& key) {
    const bool down = key.type == SDL_KEYDOWN;
    const bool first = down && !key.repeat;
    const bool form_takes_keys = mode_ == Mode::menu && view_.showing() && !view_.frozen();
    switch (key.keysym.sym) {
        case SDLK_ESCAPE:
            // Escape would make ImGui undo the edit in the field that has
            // the keyboard; here it means leaving the form with what was
            // typed.
            if (first && form_takes_keys) deliver(view_.leave());
            return true;
        case SDLK_F11:
            if (first) {
                context_->toggle_fullscreen();
                engine_.set_window_size(window_size());
                raise("fullscreen_changed");
            }
            return true;
        case SDLK_TAB:
            // ImGui's own Tab reaches only its text fields; the form's
            // order runs through every control.
            if (mode_ != Mode::menu) return false;
            if (down && form_takes_keys) view_.move_focus((key.keysym.mod & KMOD_SHIFT) != 0);
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            // On a button or the checkbox these press it; in a field Enter
            // keeps its meaning and Space is typed.
            if (!form_takes_keys || !view_.focus_on_press_control()) return false;
            if (first) view_.press_focused();
            return true;
        default:
            return false;
    }
}

void App::replay(std::istream& script) {
    InputLineReader lines(script);
    while (mode_ != Mode::done && mode_ != Mode::notice) {
        auto next = lines.next();
        if (!next) return;
        const std::string at = "script: line " + std::to_string(next->number) + ": ";
        const InputLine& line = next->line;
        if (const auto* bad = std::get_if<BadInput>(&line)) {
            log_.warning(at + bad->error);
        } else if (const auto* submit = std::get_if<SubmitInput>(&line)) {
            if (mode_ == Mode::menu)
                deliver(submit->submission);
            else
                log_.warning(at + "no menu is running");
        } else if (const auto* event = std::get_if<EventInput>(&line)) {
            if (mode_ == Mode::menu)
                raise(event->name);
            else
                log_.warning(at + "no menu is running");
        } else if (std::holds_alternative<WindowInput>(line)) {
            // The window reports its own size; --size chooses it.
            log_.warning(at + "the window host's window size comes from --size");
        } else if (const auto* setting = std::get_if<SettingInput>(&line)) {
            // A change made outside the menu: straight to the store.
            if (const auto* text = std::get_if<std::string>(&setting->change))
                settings_.set(setting->key, *text);
            else if (const auto* yes = std::get_if<bool>(&setting->change))
                settings_.set_bool(setting->key, *yes);
            else
                settings_.remove(setting->key);
        } else if (const auto* ends = std::get_if<GameEndsInput>(&line)) {
            if (mode_ != Mode::game) {
                log_.warning(at + "no game is running");
                continue;
            }
            if (ends->error_message)
                log_.info("game: ended with an error: " + *ends->error_message);
            if (ends->reconnect_request) log_.info("game: the server asks to reconnect");
            if (!ends->error_message && !ends->reconnect_request) log_.info("game: left");
            // A game can end with both, and the menu's choice of screen sees both.
            round_.end_game(ends->error_message, ends->reconnect_request);
        }
    }
}

bool App::frame(bool screenshot_now) {
    WindowSize window = window_size();
    // A new font texture may come back at an old one's address.
    if (fonts_->prepare(wanted_text_px(window), caption_text_px(window))) presented_.forget();
    float px = fonts_->normal_px();
    theme::apply_text_scale(ImGui::GetStyle(), px);

    // The renderer backend's NewFrame only makes its own font texture, from
    // whichever atlas is current: the fonts make theirs, and free the pixels.
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    targets_.clear();

    std::optional<Submission> submitted;
    std::optional<GameEnd> game_end;
    bool quit = false;
    ImVec2 display = ImGui::GetIO().DisplaySize;
    bool covered = false;  // nothing of the clear colour would show
    Backdrop::Drawn backdrop;
    switch (mode_) {
        case Mode::menu: {
            const MenuScene& scene = engine_.scene();
            backdrop = backdrop_->draw(*ImGui::GetBackgroundDrawList(), scene.background,
                                       view_.tints(), display.x, display.y);
            // A backdrop composed anew may reuse the old one's address.
            if (backdrop.anew) presented_.forget();
            covered = backdrop.covered;
            submitted = view_.draw({*fonts_, *images_, window, targets_});
            draw_caption(*ImGui::GetForegroundDrawList(), *fonts_, scene.caption, display.x);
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
    wipe_imgui_typed_characters();
    taps_.frame_drawn();
    ImDrawData& data = *ImGui::GetDrawData();
    drawn_.capture(data);
    // The window keeps the last presented frame; after a frame that was
    // presented or skipped, that frame is also the one before this one.
    const bool changed = !(drawn_ == presented_);
    if (changed || screenshot_now) {
        if (keeps_pixels_) drawn_.index_triangles(data);
        // Under an opaque backdrop, the pixels outside what changed are
        // already right: a typed character or a hovered button costs its own
        // area, not the window's. Only a backdrop drawn at a whole scale
        // samples its part of the window exactly as it does the whole.
        if (keeps_pixels_ && covered && backdrop.grid > 0 && !screenshot_now)
            if (auto area = drawn_.changed_area(presented_))
                if (auto whole = drawn_.whole_pictures(*area, backdrop.grid, backdrop.texture))
                    clip_to(data, *whole);
        SDL_Renderer* renderer = context_->renderer();
        if (!covered) {
            constexpr theme::Rgba clear = theme::clear_color;
            SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, clear.a);
            SDL_RenderClear(renderer);
        }
        ImGui_ImplSDLRenderer_RenderDrawData(&data);
        if (screenshot_now) screenshot_error_ = save_screenshot(renderer, *options_.screenshot);
        SDL_RenderPresent(renderer);
        std::swap(presented_, drawn_);
    }

    // What the player did is acted on after the frame: the menu's handler
    // may show a new form, which is for the next frame to draw.
    if (submitted) deliver(std::move(*submitted));
    if (game_end) end_game(*game_end);
    if (quit) mode_ = Mode::done;
    return changed;
}

int App::run() {
    if (auto error = run_settings_.load(settings_)) log_.error("settings: " + *error);
    if (!open_window()) return 1;

    round_.start();

    if (options_.screenshot) {
        if (options_.script) {
            std::ifstream script(*options_.script, std::ios::binary);
            if (script)
                replay(script);
            else
                log_.error("script: cannot read " + *options_.script);
        }
        if (mode_ == Mode::done) {
            log_.error("screenshot: the menu closed before anything was drawn");
            return 1;
        }
        for (int i = 0; i < screenshot_frames; ++i) frame(i + 1 == screenshot_frames);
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
        if (mode_ == Mode::menu && view_.keyboard_moving()) {
            // Input waits in SDL's queue while ImGui takes the keyboard to
            // the field the host chose, so no keystroke lands elsewhere.
            frames_due_ = std::max(frames_due_, 1);
        } else if (frames_due_ > 0) {
            drain_events();
        } else if (!steps_.empty()) {
            EventStep step = steps_.front();
            steps_.pop_front();
            input_.push(step, context_->window(), targets_);
            settle();
            continue;
        } else if (SDL_WaitEvent(&event)) {
            // Idle: blocks here, using no time, until something happens.
            process(event);
            drain_events();
        }
        if (mode_ == Mode::done) break;
        if (frames_due_ > 0) {
            // Handlers run after the frame may ask for more frames.
            --least_due_;
            --frames_due_;
            if (!frame() && least_due_ <= 0) frames_due_ = 0;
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
