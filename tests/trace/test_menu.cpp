// A stand-in menu for the trace host's own tests: each submission's "do"
// field names one engine operation to perform, so a test can reach every
// line the host writes without depending on the real menu's behaviour.
#include <string>

#include "vellmora/menu_api.h"

namespace {

// The handlers are given no engine, so they reach it through this pointer. It is null until
// vellmora_menu_start sets it, and the functions below use it unchecked, so none may run earlier.
// Nothing here frees it.
vellmora::Engine* engine = nullptr;

// A field that is absent and one that is empty both come back as an empty string, so callers
// cannot tell them apart.
std::string field(const vellmora::Submission& s, const std::string& name) {
    auto it = s.fields.find(name);
    return it == s.fields.end() ? std::string() : it->second;
}

// The submission as one log text, so tests can see what the host handed
// over. The password field's text is left out: it must reach nothing but the
// start record.
std::string describe(const vellmora::Submission& s) {
    // A submission holding only do=echo, with no enter and no leave, reads "fields do=echo;
    // enter=-; stay".
    std::string text = "fields";
    for (const auto& [name, value] : s.fields)
        text += " " + name + "=" + (name == "password" ? "<hidden>" : value);
    text += "; enter=";
    // There are three outcomes: no enter at all gives "-", enter outside a field gives "<no
    // field>", and enter in a field gives that field's name.
    if (!s.enter)
        text += "-";
    else
        text += s.enter->field ? *s.enter->field : "<no field>";
    text += s.leave ? "; leave" : "; stay";
    return text;
}

// Each check guards the next: the information may be unsupported, absent, or present without a
// size. Each gets its own word, so a test can tell which step stopped it.
std::string window_text() {
    if (!engine->window_info_offered()) return "unavailable";
    auto info = engine->window_info();
    if (!info) return "none";
    if (!info->size) return "nosize";
    return std::to_string(info->size->width) + "x" + std::to_string(info->size->height);
}

// Logs one line per engine query in a fixed order, with a placeholder where an optional answer is
// empty.
void probe(const vellmora::Submission& s) {
    using vellmora::LogLevel;
    auto message = engine->record_error_message();
    engine->log(LogLevel::info, "error=" + message.value_or("<none>"));
    engine->log(LogLevel::info,
                std::string("reconnect=") + (engine->record_reconnect_request() ? "yes" : "no"));
    engine->log(LogLevel::info, "window=" + window_text());
    engine->log(LogLevel::info, "sep=" + engine->dir_separator().value_or("<none>"));
    auto version = engine->version();
    engine->log(LogLevel::info, "version=" + version.project + " " + version.version);
    // The setting is looked up only when the submission names a key. A stored empty value logs as
    // "key=", while a missing one logs "<unset>".
    if (auto key = field(s, "key"); !key.empty())
        engine->log(LogLevel::info, key + "=" + engine->setting_get(key).value_or("<unset>"));
}

// Only the name and password come from the submission, the rest is fixed. The game is started
// last, once every value of the record has been set.
void login(const vellmora::Submission& s) {
    engine->record_set_kind(vellmora::StartKind::join_remote);
    engine->record_set_player_name(field(s, "name"));
    engine->record_set_password(field(s, "password"));
    engine->record_set_address(vellmora::JsonValue{std::string("127.0.0.1")});
    // The port is passed as a JSON string, not as a number.
    engine->record_set_port(vellmora::JsonValue{std::string("30000")});
    engine->record_set_no_local_world();
    engine->record_set_account_rule(vellmora::AccountRule::login_only);
    engine->record_clear_error_message();
    engine->record_set_reconnect_request(false);
    engine->record_set_reconnect_mark(true);
    engine->start_game();
}

void on_button(const vellmora::Submission& s) {
    using vellmora::LogLevel;
    // Names must match exactly. A missing or unknown "do" falls through the whole chain and does
    // nothing, without a log line.
    const std::string action = field(s, "do");
    if (action == "echo")
        engine->log(LogLevel::info, describe(s));
    else if (action == "probe")
        probe(s);
    else if (action == "start")
        login(s);
    else if (action == "close")
        engine->close_menu();
    else if (action == "show")
        engine->show_form(field(s, "form"));
    else if (action == "set")
        engine->setting_set(field(s, "key"), field(s, "value"));
    else if (action == "set_bool")
        engine->setting_set_bool(field(s, "key"), field(s, "value") == "yes");
    else if (action == "remove")
        engine->setting_remove(field(s, "key"));
    else if (action == "open")
        engine->open_file(field(s, "path"));
    else if (action == "url")
        engine->open_url(vellmora::JsonValue{field(s, "url")});
    else if (action == "look") {
        engine->set_clouds(true);
        engine->set_background("background", "bg.png");
        engine->set_caption(field(s, "caption"));
    } else if (action == "bad_bytes")
        engine->set_caption("caption \xff\xfe end");
    else if (action == "levels") {
        // One message per level, each with a different letter, so a test can match every level to
        // its line.
        engine->log(LogLevel::error, "e");
        engine->log(LogLevel::warning, "w");
        engine->log(LogLevel::action, "a");
        engine->log(LogLevel::info, "i");
        engine->log(LogLevel::verbose, "v");
    }
}

void on_event(std::string_view name) {
    // Logged before the check for quit, so the event's line precedes whatever closing the menu
    // causes.
    engine->log(vellmora::LogLevel::info, "event " + std::string(name));
    if (name == "quit") engine->close_menu();
}

}  // namespace

extern "C" void vellmora_menu_start(vellmora::Engine* e) {
    // Stored before the handlers are registered, because both use it as soon as they are called.
    engine = e;
    engine->set_button_handler(on_button);
    engine->set_event_handler(on_event);
    engine->log(vellmora::LogLevel::info, "test menu started");
}
// Set to another version for the copy that stands for a menu built against
// another boundary.
#ifndef TEST_MENU_API_VERSION
#define TEST_MENU_API_VERSION vellmora::menu_api_version
#endif
// A const at namespace scope has internal linkage by default; extern "C" gives it external linkage
// and an unmangled name, so it can be looked up from outside.
extern "C" const int vellmora_menu_api_version = TEST_MENU_API_VERSION;
