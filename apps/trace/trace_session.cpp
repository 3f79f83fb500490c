/*
 * Plays scripted input against one engine. The constructor seeds the settings and the start
 * record, run starts the round, and handle then passes each input line to the round, the engine or
 * the settings store. The round calls back when a menu opens, closes or fails; closing and failing
 * go through end, which writes the last line and sets ended_ to stop the loop. Rejected lines are
 * reported in the trace and play goes on.
 */
#include "trace_session.h"

#include <type_traits>

namespace vellmora::trace {
namespace {

const std::string menu_setting = "main_menu_script";

// Joins several lambdas into one visitor, so std::visit picks the branch by the variant's current
// type. An alternative that no branch accepts is a compile error.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

TraceSession::TraceSession(const TraceOptions& options, const std::string& default_menu,
                           std::ostream& out)
    : writer_(out),
      engine_(options.config, writer_, options.window),
      round_(engine_, settings_, record_, *this) {
    // Goes straight to the store, so seeding leaves no setting_set lines. The default comes before
    // the options, which lets --set replace it and --unset remove it.
    settings_.set(menu_setting, default_menu);
    for (const auto& option : options.settings) {
        if (option.value)
            settings_.set(option.key, *option.value);
        else
            settings_.remove(option.key);
    }
    // Must be in place before run starts the round, so the first menu start finds them.
    record_.error_message = options.error_message;
    record_.reconnect_request = options.reconnect_request;
}

TraceSession::~TraceSession() {
    // The menu is stopped before the wipe because its handlers work on this same record.
    round_.stop();
    record_.wipe_password();
}

int TraceSession::run(std::istream& in) {
    // If the menu fails during the start, menu_failed has already set ended_ and no input is read.
    round_.start();
    InputLineReader lines(in);
    while (!ended_) {
        auto next = lines.next();
        if (!next) break;
        handle(next->number, next->line);
    }
    // Input can run out while a menu or game is still open; the trace still gets its end line, and
    // the test keeps it to one.
    if (!ended_) end();
    // Status 1 covers unreadable lines and a misplaced game_ends. A not_running line or a menu
    // that failed to start leaves it 0.
    return bad_input_ ? 1 : 0;
}

void TraceSession::menu_opened(const std::string& file) {
    writer_.write("run_menu", {{"file", file}});
}

void TraceSession::menu_failed(const MenuModule::Failure& failure) {
    // The log text is optional, but the no_menu line with its reason is written either way.
    if (failure.log)
        writer_.write("log", {{"level", log_level_name(LogLevel::error)}, {"text", *failure.log}});
    writer_.write("no_menu", {{"reason", failure.reason}});
    end();
}

// Runs while the record still holds its password, so the line can show the length and hash before
// the destructor wipes it.
void TraceSession::end() {
    Json settings = Json::object();
    for (const auto& [key, value] : settings_.all()) settings[key] = value;
    writer_.write("end", {{"settings", std::move(settings)}, {"record", record_json(record_)}});
    ended_ = true;
}

void TraceSession::reject(std::uint64_t line_number, const char* op, const std::string& error) {
    writer_.write(op, {{"line", line_number}, {"error", error}});
}

void TraceSession::handle(std::uint64_t line_number, const InputLine& line) {
    std::visit(Overloaded{
                   [&](const BadInput& bad) {
                       reject(line_number, "bad_input", bad.error);
                       bad_input_ = true;
                   },
                   [&](const SubmitInput& submit) {
                       // Reported but not counted as bad input: a script may well send a
                       // submission after the menu has gone.
                       if (!round_.running())
                           return reject(line_number, "not_running", "no menu is running");
                       round_.submit(submit.submission);
                   },
                   [&](const EventInput& event) {
                       if (!round_.running())
                           return reject(line_number, "not_running", "no menu is running");
                       round_.raise_event(event.name);
                   },
                   [&](const WindowInput& window) { engine_.set_window(window.window); },
                   [&](const SettingInput& setting) {
                       // A change made outside the menu: straight to the store, no line.
                       std::visit(
                           Overloaded{
                               [&](const SettingInput::Remove&) { settings_.remove(setting.key); },
                               [&](const std::string& text) { settings_.set(setting.key, text); },
                               [&](bool yes) { settings_.set_bool(setting.key, yes); },
                           },
                           setting.change);
                   },
                   [&](const GameEndsInput& ends) {
                       // A running menu means no game is on, so the line is refused before it can
                       // reach the round.
                       if (round_.running()) {
                           reject(line_number, "bad_input",
                                  "game_ends while the menu is running: there is no game");
                           bad_input_ = true;
                           return;
                       }
                       round_.end_game(ends.error_message, ends.reconnect_request);
                   },
               },
               line);
}

}  // namespace vellmora::trace
