/*
 * Prepares a menu folder, runs the trace host on it with scripted input lines, and reduces the
 * JSON lines that come back to values a test can compare. A test makes a MenuFolder, builds its
 * input with press or from_main and hands both to run_menu. The run's lines then usually pass
 * through after_load, and from there to digest for the order of operations or to shows and the
 * element readers for what a screen holds. The readers keep no state and work only on the lines
 * they are given.
 */
#include "scenario.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vellmora::testing {
namespace {

// The is_object check matters because element() gives null JSON for a missing name, and value()
// throws on anything but an object.
bool has_text(const json& element, std::string_view text) {
    return element.is_object() &&
           element.value("text", std::string()).find(text) != std::string::npos;
}

}  // namespace

MenuFolder::MenuFolder(const std::optional<std::string>& world_json) {
    std::filesystem::create_symlink(testing::menu_file(), path() / "menu.so");
    // An empty text still writes a file; only nothing leaves world.json out.
    if (world_json) {
        std::ofstream out(path() / "world.json", std::ios::binary);
        out << *world_json;
        if (!out) throw std::runtime_error("cannot write world.json");
    }
}

json sample_world() {
    return json::parse(read_file(testing::menu_file().parent_path() / "world.json"));
}

TraceRun run_menu(const MenuFolder* folder, std::vector<std::string> args,
                  const std::vector<std::string>& input, const std::filesystem::path& workdir) {
    // Without a folder no --set is passed, and the caller's arguments go through as they are.
    if (folder) args.insert(args.begin(), {"--set", "main_menu_script=" + folder->script()});
    std::string text;
    // The newline ends an input line, so an element must not contain a raw one. Lines from press
    // and from_main cannot, since dump() escapes line breaks inside strings.
    for (const auto& line : input) text += line + "\n";
    return testing::run_trace(std::move(args), text, workdir);
}

// press({"about"}) gives {"submit":{"about":""}}.
std::string press(std::initializer_list<std::string> buttons) {
    json fields = json::object();
    for (const auto& button : buttons) fields[button] = "";
    return json{{"submit", fields}}.dump();
}

std::string from_main(const std::string& name, const std::string& password, const json& extra) {
    json line = {{"submit", {{"name", name}, {"password", password}}}};
    for (const auto& [key, value] : extra.items()) {
        // These two keys sit beside "submit"; any other key becomes a field inside it and would
        // replace a name or password given under the same key.
        if (key == "enter" || key == "leave")
            line[key] = value;
        else
            line["submit"][key] = value;
    }
    return line.dump();
}

Digest then(Digest first, const Digest& second, const Digest& third) {
    first.insert(first.end(), second.begin(), second.end());
    first.insert(first.end(), third.begin(), third.end());
    return first;
}

std::vector<json> after_load(const std::vector<json>& lines) {
    auto first_show = lines.begin();
    while (first_show != lines.end() && first_show->value("op", "") != "show") ++first_show;
    // A run that never drew a screen gives an empty list. Past this point lines is not empty, so
    // back() is valid.
    if (first_show == lines.end()) return {};
    auto last = lines.end();
    // Only a closing `end` is cut. It cannot be the `show` found above, so the range below never
    // runs backwards.
    if (lines.back().value("op", "") == "end") --last;
    return {first_show + 1, last};
}

std::string screen_name(const json& show) {
    const json& screen = show.at("screen");
    // The Main screen is the one with the title block; its portrait layout
    // is the one taller than wide.
    const json size = screen.value("size", json());
    // The size must be checked before it is indexed. A 10 by 8 screen is "Main", 8 by 10 is
    // "Portrait", and a square one counts as "Main".
    if (!element(show, "title").is_null() && size.is_array() && size.size() == 2)
        return size[0].get<double>() < size[1].get<double>() ? "Portrait" : "Main";
    const json title = element(show, "t");
    if (has_text(title, "Could not play just now")) return "Error";
    if (has_text(title, "The game asked you to reconnect")) return "Reconnect";
    if (has_text(title, "About")) return "About";
    if (!element(show, "enhanced_look").is_null()) return "Settings";
    return "unknown";
}

std::vector<std::string> digest(const std::vector<json>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines) {
        // A line without an op stays visible as "<no op>", so it breaks a comparison instead of
        // vanishing from it.
        const std::string op = line.value("op", "<no op>");
        out.push_back(op == "show" ? "show " + screen_name(line) : op);
    }
    return out;
}

std::vector<json> shows(const std::vector<json>& lines) { return testing::find_all(lines, "show"); }

// Returns a copy of the first match, so the result may outlive the line.
json element(const json& show, std::string_view name) {
    for (const auto& each : show.at("screen").at("elements"))
        if (each.value("name", std::string()) == name) return each;
    return nullptr;
}

std::vector<json> elements(const json& show, std::string_view type) {
    std::vector<json> out;
    for (const auto& each : show.at("screen").at("elements"))
        if (each.value("type", std::string()) == type) out.push_back(each);
    return out;
}

std::string status_text(const json& show) {
    // The status is the element right after the Settings button in both layouts.
    const auto& all = show.at("screen").at("elements");
    // Stops one short because the element after the match is read; written as i + 1 < size, it
    // also holds for an empty list, where size - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < all.size(); ++i)
        if (all[i].value("name", std::string()) == "settings")
            return all[i + 1].value("text", std::string());
    // Marks the test as failed but lets it go on, so a row that expects an empty status cannot
    // pass by this path.
    ADD_FAILURE() << "no status after the Settings button in " << show.dump();
    return {};
}

std::string sha256_hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> hash{};
    unsigned int size = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), hash.data(), &size, EVP_sha256(), nullptr))
        throw std::runtime_error("EVP_Digest failed");
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        // High half first: the byte 0x0a becomes "0a". SHA-256 has 32 bytes, so the result has 64
        // characters.
        out += hex[hash[i] >> 4];
        out += hex[hash[i] & 0xf];
    }
    return out;
}

// The length counts bytes, not characters: a two-byte UTF-8 letter counts as 2.
json password_digest(std::string_view password) {
    return {{"length", password.size()}, {"sha256", sha256_hex(password)}};
}

json end_settings(const TraceRun& run) {
    const json end = testing::find(run.lines, "end");
    // Null JSON when the run wrote no `end` line.
    return end.is_null() ? json() : end.at("settings");
}

}  // namespace vellmora::testing
