#include "trace_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <map>

namespace vellmora::trace {
namespace {

std::optional<int> read_positive(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value <= 0) return std::nullopt;
    return value;
}

std::optional<WindowSize> read_window_size(std::string_view text) {
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    auto width = read_positive(text.substr(0, comma));
    auto height = read_positive(text.substr(comma + 1));
    if (!width || !height) return std::nullopt;
    return WindowSize{*width, *height};
}

std::string one_line(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return "vellmora-menu-trace: " + text;
}

}  // namespace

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

    auto* set = app.add_option("--set", sets, "KEY=VALUE: the settings store starts with it")
                    ->allow_extra_args(false)
                    ->check(
                        [](const std::string& text) -> std::string {
                            const auto equals = text.find('=');
                            if (equals == std::string::npos || equals == 0)
                                return "takes KEY=VALUE with a non-empty KEY";
                            return {};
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
                               if (!read_window_size(text))
                                   return "takes W,H with two positive whole numbers";
                               return {};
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
        return OptionsExit{0, app.help()};
    } catch (const CLI::ParseError& e) {
        return OptionsExit{2, one_line(e.what())};
    }

    // --set and --unset interleave in the order given.
    std::size_t next_set = 0;
    std::size_t next_unset = 0;
    for (const CLI::Option* option : app.parse_order()) {
        if (option == set && next_set < sets.size()) {
            const std::string& text = sets[next_set++];
            const auto equals = text.find('=');
            options.settings.push_back({text.substr(0, equals), text.substr(equals + 1)});
        } else if (option == unset && next_unset < unsets.size()) {
            options.settings.push_back({unsets[next_unset++], std::nullopt});
        }
    }

    if (no_dir_sep)
        options.config.dir_separator = std::nullopt;
    else if (*dir)
        options.config.dir_separator = dir_sep;

    if (*window) {
        const auto size = *read_window_size(window_text);
        options.window = WindowOffer::sized(size.width, size.height);
    } else if (window_none)
        options.window = WindowOffer::nothing();
    else if (window_nosize)
        options.window = WindowOffer::without_size();
    else if (no_window_info)
        options.window = WindowOffer::unavailable();

    if (*error) options.error_message = error_message;
    return options;
}

}  // namespace vellmora::trace
