// vellmora-menu: the start menu in a real window, or one screen rendered to
// a PNG file without a display. See docs/window-host.md.
#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>

#include "app.h"
#include "option_text.h"

namespace {

// A window needs room to draw in, and SDL's renderers refuse textures wider
// or taller than this.
constexpr int least_side = 1;
constexpr int most_side = 16384;

}  // namespace

// Parses the command line into AppOptions and hands over to run_app, whose result becomes the exit
// code. Values are first collected in local strings, and only non-empty ones are copied into the
// options, so a file option given as an empty string counts as not given. A command line that is
// refused ends with code 2 before anything starts.
int main(int argc, char** argv) {
    // Under a file-size limit a settings save then fails with EFBIG and is
    // reported, instead of the signal killing the app mid-save.
    std::signal(SIGXFSZ, SIG_IGN);
    vellmora::window::AppOptions options;
    options.default_menu_file = VELLMORA_MENU_FILE;

    const char* program = "vellmora-menu";
    CLI::App cli{"The start menu in a window."};
    cli.name(program);
    std::string settings_file;
    cli.add_option("--settings", settings_file,
                   "Settings file (default $XDG_CONFIG_HOME/vellmora/settings.txt, else "
                   "~/.config/vellmora/settings.txt)");
    std::vector<std::string> sets;
    // The check runs inside cli.parse. For CLI11 an empty string means the value is accepted and
    // any other string is the error text, so every entry left in `sets` after parsing is known to
    // be readable.
    cli.add_option("--set", sets, "KEY=VALUE: a setting's value for this run only")
        ->check(
            [](const std::string& text) -> std::string {
                return vellmora::read_key_value(text) ? "" : vellmora::key_value_rule;
            },
            "KEY=VALUE");
    std::string log_file;
    cli.add_option("--log", log_file, "Also write the log to this file");
    std::string size_text;
    // Kept as text here and checked with the same limits that are used to convert it after
    // parsing, so the two steps cannot disagree.
    cli.add_option("--size", size_text, "The window's size in pixels, W,H (default 1280,720)")
        ->check(
            [](const std::string& text) -> std::string {
                return vellmora::read_size(text, least_side, most_side)
                           ? ""
                           : vellmora::size_rule(least_side, most_side);
            },
            "W,H");
    cli.add_flag("--fullscreen", options.fullscreen, "Start in fullscreen (F11 toggles it)");
    cli.add_flag("--accelerated", options.accelerated,
                 "Draw through the graphics driver instead of in software");
    std::string error_message;
    // The option's handle is kept because the text alone cannot tell an error message given as
    // empty from one that was not given; count() can.
    auto* error_option = cli.add_option("--error-message", error_message,
                                        "The start record holds this error at the first start");
    cli.add_flag("--reconnect-request", options.reconnect_request,
                 "The start record holds a reconnect request at the first start");
    std::string screenshot;
    cli.add_option("--screenshot", screenshot,
                   "Render the current screen to this PNG file without a display, then exit")
        ->type_name("OUT.png");
    std::string script;
    cli.add_option("--script", script,
                   "With --screenshot: menu inputs to replay first (JSON lines: submit, "
                   "event, game_ends)")
        ->check(CLI::ExistingFile);
    std::string events;
    // ExistingFile turns a missing path into a parse error, so the run stops before a window is
    // opened.
    cli.add_option("--events", events,
                   "Window input to feed to the real window (JSON lines: text, key, click, "
                   "resize, close)")
        ->check(CLI::ExistingFile);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        // Prints the help text and gives exit code 0.
        return cli.exit(help);
    } catch (const CLI::ParseError& error) {
        std::cerr << vellmora::command_line_error(program, error.what()) << "\n";
        return 2;
    }

    if (!settings_file.empty()) options.settings_file = settings_file;
    for (const auto& set : sets) {
        // Dereferenced without a test because the option's check has already let only readable
        // KEY=VALUE texts through.
        auto set_to = *vellmora::read_key_value(set);
        options.set_for_run.emplace_back(std::move(set_to.key), std::move(set_to.value));
    }
    if (!log_file.empty()) options.log_file = log_file;
    // Without --size the options keep the size they were constructed with.
    if (!size_text.empty()) options.size = *vellmora::read_size(size_text, least_side, most_side);
    if (error_option->count() > 0) options.error_message = error_message;
    if (!screenshot.empty()) options.screenshot = screenshot;
    if (!script.empty()) {
        // Looks at options.screenshot, so it must come after the line that copies the screenshot
        // path.
        if (!options.screenshot) {
            std::cerr << vellmora::command_line_error(
                             program,
                             "--script replays inputs before a --screenshot; use --events to "
                             "drive the window")
                      << "\n";
            return 2;
        }
        options.script = script;
    }
    if (!events.empty()) options.events = events;
    return vellmora::window::run_app(options);
}
