/*
 * Menu operations come in as overrides of the engine interface, become trace lines through the
 * shared writer, and go on to BasicEngine where real state has to change. The usual order is to
 * write first and then apply, so a write that throws TraceOutputError leaves the state as it was.
 * open_file and start_game apply first, because their lines report the result. Captions, clouds,
 * forms and log lines have no further effect here and end with the line.
 */
#include "trace_engine.h"

#include "input_file.h"
#include "json_writer.h"
#include "screen_json.h"

namespace vellmora::trace {
namespace {

// Copies the view, so the JSON value owns its text and does not depend on how long the caller's
// bytes live.
std::string text(std::string_view view) { return std::string(view); }

}  // namespace

// The writer is kept by reference and must outlive the engine; the window offer is kept as a copy.
TraceEngine::TraceEngine(HostConfig config, TraceWriter& writer, WindowOffer window)
    : BasicEngine(std::move(config)), writer_(writer), window_(window) {}

void TraceEngine::setting_set(std::string_view key, std::string_view value) {
    writer_.write("setting_set", {{"key", text(key)}, {"value", text(value)}});
    BasicEngine::setting_set(key, value);
}

// Shares the op name with the text form, and the JSON type tells them apart: true is written as
// "value":true here, while the text "true" passed to setting_set is written as "value":"true".
void TraceEngine::setting_set_bool(std::string_view key, bool value) {
    writer_.write("setting_set", {{"key", text(key)}, {"value", value}});
    BasicEngine::setting_set_bool(key, value);
}

void TraceEngine::setting_remove(std::string_view key) {
    writer_.write("setting_remove", {{"key", text(key)}});
    BasicEngine::setting_remove(key);
}

// The file is opened before the line is written because "ok" reports the outcome. A null file is
// an ordinary result and goes back to the caller unchanged.
std::unique_ptr<InputFile> TraceEngine::open_file(std::string_view path) {
    auto file = BasicEngine::open_file(path);
    writer_.write("open_file", {{"path", text(path)}, {"ok", file != nullptr}});
    return file;
}

bool TraceEngine::window_info_offered() { return window_.offered; }

// Answers from the offer held at the moment of the call, so a set_window between two calls changes
// the result. Asking leaves no line in the trace.
std::optional<WindowInfo> TraceEngine::window_info() {
    if (!window_.offered) return std::nullopt;
    return window_.info;
}

void TraceEngine::log(LogLevel level, std::string_view line) {
    writer_.write("log", {{"level", log_level_name(level)}, {"text", text(line)}});
}

void TraceEngine::open_url(const JsonValue& url) {
    // Headless: the request is the whole effect; no browser is started. The
    // address is written as the menu handed it, of whatever kind.
    writer_.write("open_url", {{"url", to_nlohmann<Json>(url)}});
}

void TraceEngine::set_button_handler(ButtonHandler handler) {
    writer_.write("set_button_handler");
    BasicEngine::set_button_handler(std::move(handler));
}

void TraceEngine::set_event_handler(EventHandler handler) {
    writer_.write("set_event_handler");
    BasicEngine::set_event_handler(std::move(handler));
}

void TraceEngine::set_clouds(bool on) { writer_.write("clouds", {{"on", on}}); }

// The opened file is only tested against null and dropped at once. It does not go through this
// class's open_file, so no extra open_file line appears.
bool TraceEngine::set_background(std::string_view layer, std::string_view path) {
    writer_.write("background", {{"layer", text(layer)}, {"path", text(path)}});
    // Nothing is drawn, but the answer should still match the window host's:
    // an image that cannot be read does not become the background.
    return open_input_file(text(path)) != nullptr;
}

void TraceEngine::set_caption(std::string_view line) {
    writer_.write("caption", {{"text", text(line)}});
}

// Carries the form twice: the raw text as the menu gave it, and the parsed view from screen_json.
void TraceEngine::show_form(std::string_view form) {
    writer_.write("show", {{"form", text(form)}, {"screen", screen_json(form)}});
}

void TraceEngine::close_menu() {
    writer_.write("close");
    BasicEngine::close_menu();
}

// Only writes the line; each setter then calls its BasicEngine counterpart to change the record.
// The field names match the keys of record_json, so these lines can be compared directly with the
// record in `start` and `end`.
void TraceEngine::record_write(std::string_view field, const Json& value) {
    writer_.write("record_write", {{"field", text(field)}, {"value", value}});
}

void TraceEngine::record_set_kind(StartKind kind) {
    record_write("kind", kind_name(kind));
    BasicEngine::record_set_kind(kind);
}

void TraceEngine::record_set_player_name(std::string_view name) {
    record_write("player_name", text(name));
    BasicEngine::record_set_player_name(name);
}

void TraceEngine::record_set_password(std::string_view password) {
    // Hashed straight from the menu's bytes: no copy of the text is made.
    record_write("password", password_json(password));
    // The base receives the real password bytes; the length and hash are for the trace line alone.
    BasicEngine::record_set_password(password);
}

void TraceEngine::record_set_address(const JsonValue& address) {
    record_write("address", to_nlohmann<Json>(address));
    BasicEngine::record_set_address(address);
}

void TraceEngine::record_set_port(const JsonValue& port) {
    record_write("port", to_nlohmann<Json>(port));
    BasicEngine::record_set_port(port);
}

void TraceEngine::record_set_no_local_world() {
    record_write("local_world", nullptr);
    BasicEngine::record_set_no_local_world();
}

void TraceEngine::record_set_account_rule(AccountRule rule) {
    record_write("account_rule", account_rule_name(rule));
    BasicEngine::record_set_account_rule(rule);
}

// A null value in the line stands for the cleared message, the same way record_json shows a
// missing one.
void TraceEngine::record_clear_error_message() {
    record_write("error_message", nullptr);
    BasicEngine::record_clear_error_message();
}

void TraceEngine::record_set_reconnect_request(bool on) {
    record_write("reconnect_request", on);
    BasicEngine::record_set_reconnect_request(on);
}

void TraceEngine::record_set_reconnect_mark(bool on) {
    record_write("reconnect_mark", on);
    BasicEngine::record_set_reconnect_mark(on);
}

// The base call comes first, so the line shows the record as that call leaves it.
void TraceEngine::start_game() {
    BasicEngine::start_game();
    writer_.write("start", {{"record", record_json(record())}});
}

}  // namespace vellmora::trace
