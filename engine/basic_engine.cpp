/*
 * Holds the state that the menu reads and writes through the Engine interface, and passes input
 * back to the menu. Settings calls go to the store, record calls touch single fields, and file,
 * JSON and escaping calls forward to free functions. begin_start has to run before the menu
 * installs its handlers, since it drops them; submit and raise_event then reach whatever is
 * installed. close_menu and start_game only set a state, which the host reads through leaving().
 */
#include "basic_engine.h"

#include <utility>

#include "form/form.h"
#include "input_file.h"
#include "json_reader.h"

namespace vellmora {

BasicEngine::BasicEngine(HostConfig config) : config_(std::move(config)) {}

std::optional<std::string> BasicEngine::setting_get(std::string_view key) {
    return settings_.get(key);
}
bool BasicEngine::setting_get_bool(std::string_view key, bool fallback) {
    return settings_.get_bool(key, fallback);
}
void BasicEngine::setting_set(std::string_view key, std::string_view value) {
    settings_.set(key, value);
}
void BasicEngine::setting_set_bool(std::string_view key, bool value) {
    settings_.set_bool(key, value);
}
void BasicEngine::setting_remove(std::string_view key) { settings_.remove(key); }

std::optional<std::string> BasicEngine::dir_separator() { return config_.dir_separator; }
std::unique_ptr<InputFile> BasicEngine::open_file(std::string_view path) {
    return open_input_file(std::string(path));
}
// The namespace qualifier is needed: inside this member the bare name finds the member itself, so
// the call would recurse without end.
std::optional<JsonValue> BasicEngine::parse_json(std::string_view text) {
    return vellmora::parse_json(text);
}
Version BasicEngine::version() { return config_.version; }
std::string BasicEngine::escape(std::string_view text) { return form::escape(text); }

void BasicEngine::set_button_handler(ButtonHandler handler) {
    button_handler_ = std::move(handler);
}
void BasicEngine::set_event_handler(EventHandler handler) { event_handler_ = std::move(handler); }

std::optional<std::string> BasicEngine::record_error_message() { return record_.error_message; }
bool BasicEngine::record_reconnect_request() { return record_.reconnect_request; }
void BasicEngine::record_set_kind(StartKind kind) { record_.kind = kind; }
void BasicEngine::record_set_player_name(std::string_view name) {
    record_.player_name = std::string(name);
}
void BasicEngine::record_set_password(std::string_view password) {
    // Wipe the old bytes rather than let assignment reuse or free them as-is.
    record_.wipe_password();
    record_.password = std::string(password);
}
void BasicEngine::record_set_address(const JsonValue& address) { record_.address = address; }
void BasicEngine::record_set_port(const JsonValue& port) { record_.port = port; }
void BasicEngine::record_set_no_local_world() { record_.local_world_written = true; }
void BasicEngine::record_set_account_rule(AccountRule rule) { record_.account_rule = rule; }
void BasicEngine::record_clear_error_message() { record_.error_message.reset(); }
void BasicEngine::record_set_reconnect_request(bool on) { record_.reconnect_request = on; }
void BasicEngine::record_set_reconnect_mark(bool on) { record_.reconnect_mark = on; }

// Nothing stops here: a handler that calls this carries on, and if both calls happen, the later
// one decides what leaving() returns.
void BasicEngine::close_menu() { leaving_ = Leaving::close; }
void BasicEngine::start_game() { leaving_ = Leaving::start; }

void BasicEngine::submit(const Submission& submission) {
    // Copied first: the handler may install a new handler while it runs,
    // which would otherwise destroy the function being executed.
    if (ButtonHandler handler = button_handler_) handler(submission);
}
// Runs a copy for the same reason as submit, so a handler may replace or drop itself midway.
void BasicEngine::raise_event(std::string_view event) {
    if (EventHandler handler = event_handler_) handler(event);
}

void BasicEngine::drop_handlers() {
    button_handler_ = nullptr;
    event_handler_ = nullptr;
}

// Settings and the other record fields, such as the error message and the reconnect request, carry
// over into the new start.
void BasicEngine::begin_start() {
    drop_handlers();
    leaving_ = Leaving::no;
    record_.reconnect_mark = false;
}

}  // namespace vellmora
