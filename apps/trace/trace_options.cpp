/*
 * Turns the command line into either a TraceOptions or an OptionsExit; it prints nothing and
 * leaves the stream and the exit to the caller. CLI11 fills mostly local variables, and the checks
 * on --set and --window refuse malformed text during the parse. The code after the parse converts
 * those locals, and it dereferences the results of read_key_value and read_size without testing
 * because the same functions have already accepted the text.
 */
#include "trace_options.h"

#include <CLI/CLI.hpp>
#include <map>
#include <utility>

#include "option_text.h"

namespace vellmora::trace {

std::variant<TraceOptions, OptionsExit> parse_options(int argc, const char* const* argv) {
    CLI::App app{
        "Runs the start menu headless from a script of JSON input lines on standard "
        "input and writes one JSON line per engine operation on standard output."};
    app.name("vellmora-menu-trace");

    TraceOptions options;
    std::vector<std::string> sets;
    std::vector<std::string> unsets;
    std::string window_text;
    std::string dir_sep;
    std::string error_message;

    // A vector option would otherwise take several values in a row. With extra arguments off,
    // "--set a=1 b=2" leaves b=2 unclaimed and the parse fails, so each value needs its own --set.
    auto* set = app.add_option("--set", sets, "KEY=VALUE: the settings store starts with it")
                    ->allow_extra_args(false)
                    ->check(
                        [](const std::string& text) -> std::string {
                            // An empty result accepts the value; other text becomes the parse
                            // error's message and leads to status 2.
                            return read_key_value(text) ? "" : key_value_rule;
                        },
                        "KEY=VALUE");
    auto* unset = app.add_option("--unset", unsets, "KEY: the settings store starts without it")
                      ->allow_extra_args(false);
    auto* dir = app.add_option("--dir-sep", dir_sep, "the platform's directory separator");
    bool no_dir_sep = false;
    auto* no_dir =
        app.add_flag("--no-dir-sep", no_dir_sep, "the platform gives no directory separator");
    dir->excludes(no_dir);
    app.add_option("--project", options.config.version.project, "the version record's project");
    app.add_option("--version", options.config.version.version, "the version record's version");
    auto* window = app.add_option("--window", window_text, "W,H: the window size in pixels")
                       ->check(
                           [](const std::string& text) -> std::string {
                               return read_size(text) ? "" : size_rule();
                           },
                           "W,H");
    bool window_none = false;
    bool window_nosize = false;
    bool no_window_info = false;
    auto* none = app.add_flag("--window-none", window_none, "window information gives nothing");
    auto* nosize =
        app.add_flag("--window-nosize", window_nosize, "window information gives no size");
    auto* unavailable =
        app.add_flag("--no-window-info", no_window_info, "no window information is offered");
    // Excludes every pair in both directions, so "--window 800,600 --window-none" fails in the
    // parse and at most one branch applies further down. The a != b test is needed because an
    // option cannot exclude itself.
    const std::vector<CLI::Option*> window_options{window, none, nosize, unavailable};
    for (auto* a : window_options)
        for (auto* b : window_options)
            if (a != b) a->excludes(b);
    auto* error = app.add_option("--error-message", error_message,
                                 "the start record's error message at the first start");
    app.add_flag("--reconnect-request", options.reconnect_request,
                 "the start record holds a reconnect request at the first start");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a kind of ParseError, so it must be caught first; otherwise asking
        // for help would end with status 2.
        return OptionsExit{0, app.help()};
    } catch (const CLI::ParseError& e) {
        return OptionsExit{2, command_line_error("vellmora-menu-trace", e.what())};
    }

    // --set and --unset interleave in the order given.
    std::size_t next_set = 0;
    std::size_t next_unset = 0;
    // parse_order names an option once per appearance, while the values sit in two separate
    // vectors, each with its own index. "--set a=1 --unset a --set a=2" takes sets[0], unsets[0],
    // sets[1], so a ends as 2.
    for (const CLI::Option* option : app.parse_order()) {
        if (option == set && next_set < sets.size()) {
            auto set_to = *read_key_value(sets[next_set++]);
            options.settings.push_back({std::move(set_to.key), std::move(set_to.value)});
        } else if (option == unset && next_unset < unsets.size()) {
            options.settings.push_back({unsets[next_unset++], std::nullopt});
        }
    }

    // Three outcomes: the flag gives no separator, --dir-sep gives its text, and with neither the
    // HostConfig default stays. *dir asks whether the option was given, not what its text is.
    if (no_dir_sep)
        options.config.dir_separator = std::nullopt;
    else if (*dir)
        options.config.dir_separator = dir_sep;

    // With none of the four window options given, the default WindowOffer stays in place.
    if (*window) {
        const auto size = *read_size(window_text);
        options.window = WindowOffer::sized(size.width, size.height);
    } else if (window_none)
        options.window = WindowOffer::nothing();
    else if (window_nosize)
        options.window = WindowOffer::without_size();
    else if (no_window_info)
        options.window = WindowOffer::unavailable();

    // Testing for presence keeps an option that was not given apart from the text it holds.
    if (*error) options.error_message = error_message;
    return options;
}

}  // namespace vellmora::trace
