// The start menu of a single-world app: a login to the one world that the
// build's world.json names, the build's web pages, an About text and one look
// setting.
//
// One module of plain functions over the small state below. The engine runs
// `vellmora_menu_start` each time it shows its menu; that load sets every item
// of the state afresh, so nothing of an earlier start survives in it. After
// the load the menu lives on only in its two handlers.
//
// Index:
//   [STATE]        the menu's state for one start
//   [CONFIG]       world.json and reading its keys
//   [PAGES]        the parts of the page address check, and the page opener
//   [MAIN]         the Main screen in its two layouts
//   [MESSAGES]     the message screens and the About text
//   [LOOK]         Enhanced look and the Settings screen
//   [LOGIN]        login and reconnect
//   [DISPATCH]     the screen choice and the two handlers
//   [PAGES]        the page address check itself, outside the private namespace
//   [LOAD]         the entry point

#include "init.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vellmora_menu {
namespace {

using vellmora::Engine;
using vellmora::JsonObject;
using vellmora::JsonValue;

// [STATE] -------------------------------------------------------------------

Engine* engine = nullptr;
std::string menu_dir;
std::string dir_sep;
JsonObject config;
std::optional<JsonValue> privacy_url;  // a text, only when it passed the page address check
std::optional<JsonValue> deletion_url;
vellmora::Version version;
std::string app_name;
std::string status;
std::string view;

// The event that the button handler raises for a request to leave the form.
constexpr std::string_view quit_event = "quit";

void update();

std::string esc(std::string_view text) { return engine->escape(text); }

// A file beside the menu.
std::string path_of(std::string_view file) { return menu_dir + dir_sep + std::string(file); }

// The folder of the menu's own file: everything before the last slash or
// backslash (both count on every platform), else ".".
std::string folder_of(std::string_view script) {
    const auto last = script.find_last_of("/\\");
    return last == std::string_view::npos ? "." : std::string(script.substr(0, last));
}

// [CONFIG] ------------------------------------------------------------------

// A whole number within the range where doubles hold every whole number
// exactly comes out as its digits; any other number as the shortest text that
// reads back as the same number. Negative zero is zero.
std::string number_text(double number) {
    constexpr double exact_limit = 9007199254740992.0;  // 2^53
    if (number == 0) return "0";
    if (std::trunc(number) == number && std::fabs(number) < exact_limit)
        return std::to_string(static_cast<std::int64_t>(number));
    std::array<char, 32> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number).ptr;
    return std::string(buffer.data(), end);
}

// A port number: up to fourteen significant digits, so a whole number of up to
// fourteen digits comes out as its plain decimal digits, with no fraction part
// or exponent. Negative zero is zero.
std::string port_number_text(double number) {
    if (number == 0) return "0";
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.14g", number);
    return buffer.data();
}

std::optional<JsonValue> read_json(const std::string& path) {
    const auto file = engine->open_file(path);
    if (!file) return std::nullopt;
    const auto text = file->read_all();
    if (!text) return std::nullopt;
    return engine->parse_json(*text);
}

JsonObject load_config() {
    auto value = read_json(path_of("world.json"));
    if (!value) return {};
    auto* object = std::get_if<JsonObject>(&value->value);
    return object ? std::move(*object) : JsonObject{};
}

// The key's value; nothing when it is absent or null.
const JsonValue* config_value(std::string_view key) {
    const auto it = config.find(key);
    if (it == config.end() || std::holds_alternative<std::nullptr_t>(it->second.value))
        return nullptr;
    return &it->second;
}

// A key that is meant to hold a text. A number stands in as its digits; a
// value of any other kind reads as absent, so it takes the key's fallback.
std::optional<std::string> config_text(std::string_view key) {
    const JsonValue* value = config_value(key);
    if (!value) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&value->value)) return *text;
    if (const auto* number = std::get_if<double>(&value->value)) return number_text(*number);
    return std::nullopt;
}

// For the keys whose empty text counts as absent.
std::optional<std::string> config_nonempty_text(std::string_view key) {
    auto text = config_text(key);
    if (text && text->empty()) return std::nullopt;
    return text;
}

// Present for the login: any value but false; the empty text and zero count.
const JsonValue* login_value(std::string_view key) {
    const JsonValue* value = config_value(key);
    if (!value) return nullptr;
    if (const auto* yes = std::get_if<bool>(&value->value); yes && !*yes) return nullptr;
    return value;
}

// The port as text when it is a text or a number; a value of another kind is
// handed on as it is, for the engine to judge.
JsonValue port_value(const JsonValue& port) {
    if (const auto* number = std::get_if<double>(&port.value))
        return JsonValue{port_number_text(*number)};
    return port;
}

// A sign-up or reset page as set: any value but false and the empty text.
const JsonValue* page_value(std::string_view key) {
    const JsonValue* value = login_value(key);
    if (!value) return nullptr;
    if (const auto* text = std::get_if<std::string>(&value->value); text && text->empty())
        return nullptr;
    return value;
}

std::string game_name() { return config_text("game").value_or(app_name); }

std::string world_id_text() {
    if (const JsonValue* value = config_value("world_id"))
        if (const auto* yes = std::get_if<bool>(&value->value)) return *yes ? "true" : "false";
    return config_text("world_id").value_or("nil");
}

// [PAGES] -------------------------------------------------------------------

bool ascii_letter_or_digit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool host_char(char c) { return ascii_letter_or_digit(c) || c == '.' || c == '-'; }

bool path_char(char c) {
    return ascii_letter_or_digit(c) || c == '/' || c == '.' || c == '_' || c == '~' || c == '-';
}

bool valid_host(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    if (host.front() == '.' || host.back() == '.' || host.find("..") != std::string_view::npos)
        return false;
    while (!host.empty()) {
        const auto dot = host.find('.');
        const auto label = host.substr(0, dot);
        if (label.size() > 63 || !ascii_letter_or_digit(label.front()) ||
            !ascii_letter_or_digit(label.back()))
            return false;
        host = dot == std::string_view::npos ? std::string_view{} : host.substr(dot + 1);
    }
    return true;
}

bool valid_rest(std::string_view rest) {
    if (rest.empty()) return true;
    if (rest.front() != '/') return false;
    for (const char c : rest)
        if (!path_char(c)) return false;
    return true;
}

// Opens what it is given, of whatever kind; callers have already ruled out
// a page that is not set.
void open(const JsonValue* address, std::string_view label) {
    if (address) {
        engine->open_url(*address);
        status = std::string(label) + " opens in your web browser.";
    } else {
        status = std::string(label) + " is not set in this build.";
    }
    update();
}

// [MAIN] --------------------------------------------------------------------

std::string img(std::string_view file) { return esc(path_of(file)); }

bool portrait() {
    if (!engine->window_info_offered()) return false;
    const auto info = engine->window_info();
    if (!info || !info->size) return false;
    return info->size->height > info->size->width;
}

constexpr std::string_view tint = "tint[#0b0f1a99]";

std::string title_markup(std::string_view align) {
    return std::string(align) + "<b><big>" + esc(game_name()) +
           "</big></b>\n<small><color=#b9c6e0>" + esc(config_text("world").value_or("")) +
           "</color></small>";
}

std::string saved_name() { return engine->setting_get("name").value_or(""); }

std::string focus_for(const std::string& name) {
    return name.empty() ? "focus[name;forced]" : "focus[password;forced]";
}

std::string portrait_screen() {
    const std::string name = saved_name();
    return std::string("size[6,12.8]") + std::string(tint) +                            //
           "image[2,0.3;2,2;" + img("icon.png") + "]" +                                 //
           "rich_text[0.3,2.4;5.4,1.2;title;" + title_markup("<align=center>") + "]" +  //
           "label[0.3,3.7;5.4,0.45;Player name]" +                                      //
           "field[0.3,4.15;5.4,0.9;name;;" + esc(name) + ";keep_open]" +                //
           "label[0.3,5.2;5.4,0.45;Password]" +                                         //
           "password[0.3,5.65;5.4,0.9;password;;keep_open]" +                           //
           "button[0.3,6.8;5.4,1.05;play;Play;primary]" +                               //
           "button[0.3,8;5.4,0.9;signup;Sign up]" +                                     //
           "button[0.3,9.05;5.4,0.9;forgot;Forgot password]" +                          //
           "button[0.3,10.1;2.3,0.9;about;About]" +                                     //
           "button[2.75,10.1;2.95,0.9;settings;Settings]" +                             //
           "text_box[0.3,11.15;5.4,1.4;" + esc(status) + "]" + focus_for(name);
}

// The Landscape layout, or the Portrait one for a window taller than wide.
std::string main_screen() {
    if (portrait()) return portrait_screen();
    const std::string name = saved_name();
    return std::string("size[17,10.6]") + std::string(tint) +                      //
           "image[0.4,0.4;2.4,2.4;" + img("icon.png") + "]" +                      //
           "rich_text[3.1,0.4;13.5,2.4;title;" + title_markup("<middle>") + "]" +  //
           "label[0.4,3.1;16.2,0.6;Player name;large]" +                           //
           "field[0.4,3.7;16.2,0.9;name;;" + esc(name) + ";keep_open]" +           //
           "label[0.4,4.8;16.2,0.6;Password;large]" +                              //
           "password[0.4,5.4;16.2,0.9;password;;keep_open]" +                      //
           "button[0.4,6.6;16.2,1.2;play;Play;primary]" +                          //
           "button[0.4,8.05;7.95,0.95;signup;Sign up]" +                           //
           "button[8.65,8.05;7.95,0.95;forgot;Forgot password]" +                  //
           "button[0.4,9.25;3.9,0.95;about;About]" +                               //
           "button[4.45,9.25;3.9,0.95;settings;Settings]" +                        //
           "label[8.5,9.25;8.1,0.95;" + esc(status) + ";large]" + focus_for(name);
}

// [MESSAGES] ----------------------------------------------------------------

// The frame that the message screens and the Settings screen share, wide
// enough for the longest title at its larger size. The button row spans x 0.5
// to 12.5: two halves, one centred half, or three thirds with a place left
// empty for a page that is not offered.
constexpr std::string_view frame = "size[13,7]";
struct RowButton {
    std::string_view place;  // "x,y;w,h"
    std::string_view name;
    std::string_view label;
};
constexpr std::string_view row_left_half = "0.5,5.8;5.9,0.85";
constexpr std::string_view row_right_half = "6.6,5.8;5.9,0.85";
constexpr std::string_view row_centre = "3.55,5.8;5.9,0.85";
constexpr std::string_view row_left_third = "0.5,5.8;3.8,0.85";
constexpr std::string_view row_middle_third = "4.6,5.8;3.8,0.85";
constexpr std::string_view row_right_third = "8.7,5.8;3.8,0.85";

std::string message_screen(std::string_view title, std::string_view text,
                           const std::vector<RowButton>& buttons) {
    std::string form = std::string(frame) + std::string(tint) +
                       "rich_text[0.5,0.3;12,0.9;t;<b><big>" + esc(title) + "</big></b>]" +
                       "panel[0.5,1.3;12,4.2;#00000066]" + "text_box[0.65,1.45;11.7,3.9;" +
                       esc(text) + "]";
    for (const auto& button : buttons)
        form += "button[" + std::string(button.place) + ";" + std::string(button.name) + ";" +
                esc(button.label) + "]";
    return form;
}

std::string about_text() {
    const auto source = config_nonempty_text("source_url");
    return game_name() + " is made by " + config_text("publisher").value_or("") + ".\n" + "\n" +
           app_name + " " + version.version + " is built on the Orvane game engine " +
           config_text("engine_version").value_or("") +
           ", free software under the GNU Lesser General Public License, version 2.1 or later "
           "(LGPL-2.1+).\n" +
           "The engine's license notice and credits ship with this app (LICENSE.txt, "
           "COPYING.LESSER).\n" +
           "Source code of this build: " + source.value_or("published with each release") + "\n" +
           "\n" + "This app is not made or endorsed by the Orvane project.";
}

std::vector<RowButton> about_buttons() {
    if (!privacy_url && !deletion_url) return {{row_centre, "back", "Back"}};
    std::vector<RowButton> buttons{{row_right_third, "back", "Back"}};
    if (privacy_url) buttons.push_back({row_left_third, "privacy", "Privacy policy"});
    if (deletion_url) buttons.push_back({row_middle_third, "deletion", "Request deletion"});
    return buttons;
}

// [LOOK] --------------------------------------------------------------------

constexpr std::array<std::string_view, 3> look_effects = {
    "enable_waving_plants", "enable_waving_water", "enable_water_reflections"};
constexpr std::string_view post_processing = "enable_post_processing";
constexpr std::string_view post_processing_memory = "vellmora_look_post_processing_before";

bool enhanced_look_on() {
    for (const auto key : look_effects)
        if (!engine->setting_get_bool(key, false)) return false;
    return true;
}

std::string look_settings() {
    return std::string(frame) + std::string(tint) + "label[0.5,0.3;12,0.8;Settings;large]" +
           "text_box[0.5,1.3;12,2.2;" +
           esc("Enhanced look adds moving grass and water, plus reflections on supported "
               "graphics hardware. Leave it off if the game feels slow.") +
           "]" + "checkbox[0.5,3.8;12,0.8;enhanced_look;Enhanced look;" +
           (enhanced_look_on() ? "true" : "false") + "]" + "button[" + std::string(row_centre) +
           ";back;Back]";
}

// Turning the look on remembers what post-processing was, once; turning it off
// puts that back and forgets it.
void switch_look(bool on) {
    for (const auto key : look_effects) engine->setting_set_bool(key, on);
    const bool remembered = engine->setting_get(post_processing_memory).has_value();
    if (on && !remembered) {
        engine->setting_set_bool(post_processing_memory,
                                 engine->setting_get_bool(post_processing, false));
        engine->setting_set_bool(post_processing, true);
    } else if (!on && remembered) {
        engine->setting_set_bool(post_processing,
                                 engine->setting_get_bool(post_processing_memory, false));
        engine->setting_remove(post_processing_memory);
    }
    update();
}

// [LOGIN] -------------------------------------------------------------------

bool white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && white_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && white_space(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view field(const vellmora::Fields& fields, std::string_view name) {
    const auto it = fields.find(name);
    return it == fields.end() ? std::string_view{} : std::string_view(it->second);
}

void refuse(std::string_view message) {
    status = message;
    update();
}

// The password is only ever passed on to the start record; the menu keeps no
// copy of it.
void play(const vellmora::Fields& fields) {
    const std::string name(trimmed(field(fields, "name")));
    const std::string_view password = field(fields, "password");
    if (name.empty()) return refuse("Type your player name.");
    if (password.empty()) return refuse("Type your password.");
    const JsonValue* server = login_value("server");
    const JsonValue* port = login_value("port");
    if (!server || !port) return refuse("This build has no world address (world.json missing).");

    engine->setting_set("name", name);
    engine->record_set_kind(vellmora::StartKind::join_remote);
    engine->record_set_player_name(name);
    engine->record_set_password(password);
    engine->record_set_address(*server);
    engine->record_set_port(port_value(*port));
    engine->record_set_no_local_world();
    engine->record_set_account_rule(vellmora::AccountRule::login_only);
    status.clear();
    engine->start_game();
}

// The engine kept the connection details of the game that asked for it.
void reconnect() {
    engine->record_set_reconnect_request(false);
    engine->record_clear_error_message();
    engine->record_set_reconnect_mark(true);
    engine->start_game();
}

// [DISPATCH] ----------------------------------------------------------------

// The one place that decides what shows: a reconnect request, then an error
// message, then the view.
void update() {
    std::string form;
    if (engine->record_reconnect_request()) {
        form = message_screen(
            "The game asked you to reconnect", engine->record_error_message().value_or(""),
            {{row_left_half, "reconnect", "Reconnect"}, {row_right_half, "back", "Back"}});
    } else if (const auto error = engine->record_error_message()) {
        form = message_screen("Could not play just now", *error, {{row_centre, "back", "OK"}});
    } else if (view == "about") {
        form = message_screen("About", about_text(), about_buttons());
    } else if (view == "settings") {
        form = look_settings();
    } else {
        form = main_screen();
    }
    engine->show_form(form);
}

void back_to_main() {
    engine->record_clear_error_message();
    engine->record_set_reconnect_request(false);
    view = "main";
    update();
}

void show_view(std::string_view next) {
    view = next;
    update();
}

void on_event(std::string_view event) {
    if (event != quit_event) return;
    const bool main_showing =
        view == "main" && !engine->record_error_message() && !engine->record_reconnect_request();
    if (main_showing)
        engine->close_menu();
    else
        back_to_main();
}

bool entered_in(const vellmora::Submission& submission, std::string_view name) {
    return submission.enter && submission.enter->field == name;
}

// The first test that claims a submission handles it; only the look switch
// looks at the view.
void on_button(const vellmora::Submission& submission) {
    const auto& fields = submission.fields;
    const auto has = [&](std::string_view name) { return fields.contains(name); };

    if (view == "settings") {
        const auto look = fields.find("enhanced_look");
        if (look != fields.end() && (look->second == "true" || look->second == "false"))
            return switch_look(look->second == "true");
    }
    if (has("reconnect")) return reconnect();
    if (has("back")) return back_to_main();
    if (has("play") || entered_in(submission, "name") || entered_in(submission, "password"))
        return play(fields);
    if (has("signup")) return open(page_value("signup_url"), "Sign up");
    if (has("forgot")) return open(page_value("reset_url"), "Forgot password");
    if (has("privacy") && privacy_url) return open(&*privacy_url, "Privacy policy");
    if (has("deletion") && deletion_url) return open(&*deletion_url, "Account deletion request");
    if (has("about")) return show_view("about");
    if (has("settings")) return show_view("settings");
    if (submission.leave && !submission.enter) return on_event(quit_event);
}

}  // namespace

// [PAGES] -------------------------------------------------------------------

std::optional<std::string> optional_url(const JsonValue* value) {
    if (!value) return std::nullopt;
    const auto* text = std::get_if<std::string>(&value->value);
    constexpr std::string_view scheme = "https://";
    if (!text || !text->starts_with(scheme)) return std::nullopt;
    const std::string_view after = std::string_view(*text).substr(scheme.size());
    std::size_t host_end = 0;
    while (host_end < after.size() && host_char(after[host_end])) ++host_end;
    const auto host = after.substr(0, host_end);
    if (!valid_host(host) || !valid_rest(after.substr(host_end))) return std::nullopt;
    return *text;
}

// [LOAD] --------------------------------------------------------------------

namespace {

std::optional<JsonValue> allowed_page(std::string_view key) {
    auto address = optional_url(config_value(key));
    if (!address) return std::nullopt;
    return JsonValue{std::move(*address)};
}

std::string separator_or_slash(std::optional<std::string> separator) {
    // An empty separator would run the folder and the file name together.
    if (!separator || separator->empty()) return "/";
    return std::move(*separator);
}

}  // namespace

void load(Engine* running_engine) {
    engine = running_engine;
    menu_dir = folder_of(engine->setting_get("main_menu_script").value_or(""));
    dir_sep = separator_or_slash(engine->dir_separator());
    config = load_config();
    privacy_url = allowed_page("privacy_url");
    deletion_url = allowed_page("deletion_url");
    version = engine->version();
    app_name = config_text("app_name").value_or(version.project);
    status.clear();
    view = "main";
    engine->set_button_handler(on_button);
    engine->set_event_handler(on_event);
    engine->set_clouds(false);
    engine->set_background("background", path_of("background.png"));
    engine->set_caption(app_name + " " + version.version + " - built on Orvane (LGPL-2.1+)");
    engine->log(vellmora::LogLevel::action, "[vellmora_menu] loaded, world " + world_id_text());
    update();
}

}  // namespace vellmora_menu

extern "C" void vellmora_menu_start(vellmora::Engine* engine) { vellmora_menu::load(engine); }
extern "C" const int vellmora_menu_api_version = vellmora::menu_api_version;
