// The boundary between the start menu and the engine that runs it.
//
// The menu includes this header and nothing else of the engine. An engine
// that embeds the menu implements `Engine` and calls the menu's one entry
// point, `vellmora_menu_start`, each time it shows its menu; every such call
// is a fresh start of the menu, which then lives on only in the two handlers
// it installs.
//
// Everything here uses the standard library alone, so the menu needs no
// library of the engine's to build.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vellmora {

// The version of this boundary. It grows whenever a change to this header
// would make a menu built against the old one misbehave (a new or reordered
// virtual function, a changed type), so that the engine can refuse such a
// module instead of calling into it.
inline constexpr int menu_api_version = 1;

// A decoded JSON value, as the engine's JSON reader gives it. Numbers are
// doubles, as in JSON itself; an object's members are found by exact name.
struct JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::map<std::string, JsonValue, std::less<>>;
struct JsonValue {
    std::variant<std::nullptr_t, bool, double, std::string, JsonArray, JsonObject> value;
};

struct Version {
    std::string project;
    std::string version;
};

struct WindowSize {
    int width = 0;
    int height = 0;
};

// What the window information gives when it gives anything: possibly no size.
struct WindowInfo {
    std::optional<WindowSize> size;
};

// Submitted fields: field name to text.
using Fields = std::map<std::string, std::string, std::less<>>;

// The Enter mark: Enter was pressed, in the named field when there is one.
struct EnterMark {
    std::optional<std::string> field;
};

struct Submission {
    Fields fields;
    std::optional<EnterMark> enter;
    bool leave = false;  // a request to leave the form (Escape)
};

using ButtonHandler = std::function<void(const Submission&)>;
using EventHandler = std::function<void(std::string_view event)>;

// A file opened for reading; closed when destroyed.
class InputFile {
public:
    virtual ~InputFile() = default;
    // The file's whole text, or nothing when it cannot be read.
    virtual std::optional<std::string> read_all() = 0;
};

enum class StartKind { join_remote };
enum class AccountRule { login_only };
enum class LogLevel { error, warning, action, info, verbose };

class Engine {
public:
    virtual ~Engine() = default;

    // Settings store: named text values; yes/no values are texts the store
    // reads as yes or no.
    virtual std::optional<std::string> setting_get(std::string_view key) = 0;
    virtual bool setting_get_bool(std::string_view key, bool fallback) = 0;
    virtual void setting_set(std::string_view key, std::string_view value) = 0;
    virtual void setting_set_bool(std::string_view key, bool value) = 0;
    virtual void setting_remove(std::string_view key) = 0;

    // Platform.
    virtual std::optional<std::string> dir_separator() = 0;
    virtual std::unique_ptr<InputFile> open_file(
        std::string_view path) = 0;  // null: cannot be opened
    virtual std::optional<JsonValue> parse_json(
        std::string_view text) = 0;  // nothing: does not parse
    virtual Version version() = 0;
    virtual bool window_info_offered() = 0;
    virtual std::optional<WindowInfo> window_info() = 0;
    virtual void log(LogLevel level, std::string_view text) = 0;
    // The build's page address as the configuration holds it, whatever its
    // kind: what the engine can open is the engine's to judge.
    virtual void open_url(const JsonValue& url) = 0;

    // Form escaping: makes a text safe to insert into form text.
    virtual std::string escape(std::string_view text) = 0;

    // Menu host.
    virtual void set_button_handler(ButtonHandler handler) = 0;
    virtual void set_event_handler(EventHandler handler) = 0;
    virtual void set_clouds(bool on) = 0;
    virtual bool set_background(std::string_view layer, std::string_view path) = 0;
    virtual void set_caption(std::string_view text) = 0;
    virtual void show_form(std::string_view form) = 0;
    virtual void close_menu() = 0;

    // Start record: the engine's record of the next game to start. It outlives
    // every start of the menu.
    virtual std::optional<std::string> record_error_message() = 0;
    virtual bool record_reconnect_request() = 0;
    virtual void record_set_kind(StartKind kind) = 0;
    virtual void record_set_player_name(std::string_view name) = 0;
    virtual void record_set_password(std::string_view password) = 0;
    // The world's address and port: a text, or a configuration value of
    // another kind handed on as it is, which the engine may refuse to join.
    virtual void record_set_address(const JsonValue& address) = 0;
    virtual void record_set_port(const JsonValue& port) = 0;
    virtual void record_set_no_local_world() = 0;
    virtual void record_set_account_rule(AccountRule rule) = 0;
    virtual void record_clear_error_message() = 0;
    virtual void record_set_reconnect_request(bool on) = 0;
    virtual void record_set_reconnect_mark(bool on) = 0;

    // Game starter: returns at once; the engine leaves the menu and starts the
    // game once the running handler has returned.
    virtual void start_game() = 0;
};

}  // namespace vellmora

// The menu's entry point, found by this name in the menu's module. The engine
// keeps `engine` alive for as long as the menu's handlers may be called.
extern "C" __attribute__((visibility("default"))) void vellmora_menu_start(
    vellmora::Engine* engine);

// Exported beside the entry point, set to `vellmora::menu_api_version` as the
// module was built: the engine runs only a module of its own version.
extern "C" __attribute__((visibility("default"))) const int vellmora_menu_api_version;
