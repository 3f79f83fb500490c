#include "trace_session.h"

#include <type_traits>

namespace vellmora::trace {
namespace {

const std::string menu_setting = "main_menu_script";

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

TraceSession::TraceSession(const TraceOptions& options, const std::string& default_menu,
                           std::ostream& out)
    : writer_(out), engine_(options.config, writer_, options.window) {
    settings_.set(menu_setting, default_menu);
    for (const auto& option : options.settings) {
        if (option.value)
            settings_.set(option.key, *option.value);
        else
            settings_.remove(option.key);
    }
    record_.error_message = options.error_message;
    record_.reconnect_request = options.reconnect_request;
}

TraceSession::~TraceSession() {
    unload_menu();
    record_.wipe_password();
}

int TraceSession::run(std::istream& in) {
    start_menu();
    std::string text;
    for (int line_number = 1; !ended_ && std::getline(in, text); ++line_number) {
        if (is_blank(text)) continue;
        handle(line_number, read_input_line(text));
    }
    if (!ended_) end();
    return bad_input_ ? 1 : 0;
}

void TraceSession::start_menu() {
    engine_.begin_start();
    const auto setting = settings_.get(menu_setting);
    auto opened = MenuModule::open(setting);
    if (auto* failure = std::get_if<MenuModule::Failure>(&opened)) {
        if (failure->log)
            writer_.write("log",
                          {{"level", log_level_name(LogLevel::error)}, {"text", *failure->log}});
        writer_.write("no_menu", {{"reason", failure->reason}});
        end();
        return;
    }
    writer_.write("run_menu", {{"file", *setting}});
    module_.emplace(std::move(std::get<MenuModule>(opened)));
    running_ = true;
    module_->start(engine_);
    after_menu_call();
}

void TraceSession::after_menu_call() {
    const auto leaving = engine_.leaving();
    if (leaving == BasicEngine::Leaving::no) return;
    unload_menu();
    if (leaving == BasicEngine::Leaving::close) end();
}

void TraceSession::unload_menu() {
    // Handlers first: their code is in the module.
    engine_.drop_handlers();
    module_.reset();
    running_ = false;
}

void TraceSession::end() {
    Json settings = Json::object();
    for (const auto& [key, value] : settings_.all()) settings[key] = value;
    writer_.write("end", {{"settings", std::move(settings)}, {"record", record_json(record_)}});
    ended_ = true;
}

void TraceSession::reject(int line_number, const char* op, const std::string& error) {
    writer_.write(op, {{"line", line_number}, {"error", error}});
}

void TraceSession::handle(int line_number, const InputLine& line) {
    std::visit(Overloaded{
                   [&](const BadInput& bad) {
                       reject(line_number, "bad_input", bad.error);
                       bad_input_ = true;
                   },
                   [&](const SubmitInput& submit) {
                       if (!running_)
                           return reject(line_number, "not_running", "no menu is running");
                       engine_.submit(submit.submission);
                       after_menu_call();
                   },
                   [&](const EventInput& event) {
                       if (!running_)
                           return reject(line_number, "not_running", "no menu is running");
                       engine_.raise_event(event.name);
                       after_menu_call();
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
                       if (running_) {
                           reject(line_number, "bad_input",
                                  "game_ends while the menu is running: there is no game");
                           bad_input_ = true;
                           return;
                       }
                       record_.error_message = ends.error_message;
                       record_.reconnect_request = ends.reconnect_request;
                       record_.reconnect_mark = false;
                       start_menu();
                   },
               },
               line);
}

}  // namespace vellmora::trace
