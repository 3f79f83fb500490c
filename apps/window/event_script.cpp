/*
 * Turns text with one JSON object per line into a flat list of input steps, and collects a message
 * for each line it cannot use. Each line is parsed and matched against the known shapes, and one
 * line can expand into several steps, so a key or a click becomes separate presses and releases.
 * Steps keep the order of their lines. A bad line adds an error but no steps, and reading goes on
 * after it, so a caller has to look at the errors to know whether the list is complete.
 */
#include "event_script.h"

#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <utility>

#include "json_number.h"

namespace vellmora::window {
namespace {

using nlohmann::json;

EventStep step_of(EventStep::Kind kind, std::string text = {}) {
    EventStep step;
    step.kind = kind;
    step.text = std::move(text);
    return step;
}

// A window needs at least a pixel each way.
std::optional<int> side(const json& value) { return json_whole_number(value, 1); }

// A key's press, its repeats and its release, with the modifiers held
// around them.
void append_key(std::vector<EventStep>& steps, SDL_Scancode scancode, SDL_Keymod mod, int repeats) {
    using Kind = EventStep::Kind;
    SDL_Keycode key = SDL_GetKeyFromScancode(scancode);
    auto key_step = [&](Kind kind) {
        EventStep step = step_of(kind);
        step.key = key;
        step.scancode = scancode;
        step.mod = mod;
        steps.push_back(step);
    };
    auto modifiers = [&](Kind kind) {
        EventStep step = step_of(kind);
        step.mod = mod;
        steps.push_back(step);
    };
    // The modifiers enclose the key, so it goes down and up while they are held. Shift+Tab with 2
    // repeats gives six steps: modifiers_down, key_down, key_repeat twice, key_up, modifiers_up.
    if (mod != KMOD_NONE) modifiers(Kind::modifiers_down);
    key_step(Kind::key_down);
    for (int i = 0; i < repeats; ++i) key_step(Kind::key_repeat);
    key_step(Kind::key_up);
    if (mod != KMOD_NONE) modifiers(Kind::modifiers_up);
}

// The first shape that matches wins and other members are ignored. Every false return sets `why`
// and comes before anything is appended to `steps`.
bool read_line(const json& line, std::vector<EventStep>& steps, std::string& why) {
    using Kind = EventStep::Kind;
    if (!line.is_object()) {
        why = "not a JSON object";
        return false;
    }
    // The contains() test must come first: operator[] on a const json object requires the key to
    // exist.
    if (line.contains("text") && line["text"].is_string()) {
        steps.push_back(step_of(Kind::text, line["text"].get<std::string>()));
        return true;
    }
    if (line.contains("key") && line["key"].is_string()) {
        std::string name = line["key"].get<std::string>();
        SDL_Keymod mod = KMOD_NONE;
        // Each prefix is tried once, Shift before Ctrl. "Shift+Ctrl+A" yields both modifiers and
        // "A", but "Ctrl+Shift+A" loses only "Ctrl+" and is then reported as unknown key
        // "Shift+A".
        for (auto [prefix, held] :
             {std::pair{"Shift+", KMOD_LSHIFT}, std::pair{"Ctrl+", KMOD_LCTRL}})
            if (name.starts_with(prefix) && name.size() > std::strlen(prefix)) {
                name.erase(0, std::strlen(prefix));
                mod = static_cast<SDL_Keymod>(mod | held);
            }
        int repeats = 0;
        if (line.contains("repeats")) {
            if (!line["repeats"].is_number_integer() || line["repeats"].get<int>() < 0) {
                why = "\"repeats\" must be a whole number, 0 or more";
                return false;
            }
            repeats = line["repeats"].get<int>();
        }
        SDL_Scancode scancode = SDL_GetScancodeFromName(name.c_str());
        if (scancode == SDL_SCANCODE_UNKNOWN) {
            why = "unknown key \"" + name + "\"";
            return false;
        }
        append_key(steps, scancode, mod, repeats);
        return true;
    }
    for (auto [shape, clicks] : {std::pair{"click", 1}, std::pair{"double_click", 2}}) {
        if (!line.contains(shape) || !line[shape].is_string()) continue;
        std::string caption = line[shape].get<std::string>();
        // The pointer is over the control a frame before the press, as a
        // person's would be.
        steps.push_back(step_of(Kind::click_move, caption));
        // A double click gives five steps: the move, down and up with clicks 1, then down and up
        // with clicks 2.
        for (int click = 1; click <= clicks; ++click)
            for (Kind kind : {Kind::click_down, Kind::click_up}) {
                EventStep step = step_of(kind, caption);
                step.clicks = click;
                steps.push_back(step);
            }
        return true;
    }
    if (line.contains("paste") && line["paste"].is_string()) {
        steps.push_back(step_of(Kind::paste, line["paste"].get<std::string>()));
        // The clipboard step goes in first, so the text is in place when Ctrl+V arrives.
        append_key(steps, SDL_SCANCODE_V, KMOD_LCTRL, 0);
        return true;
    }
    if (line.contains("signal")) {
        if (line["signal"] == "TERM") {
            steps.push_back(step_of(Kind::terminate));
            return true;
        }
        why = "the only \"signal\" is \"TERM\"";
        return false;
    }
    if (line.contains("resize")) {
        const json& size = line["resize"];
        // The array and its length are checked before indexing, and both sides before they are
        // dereferenced below.
        if (size.is_array() && size.size() == 2 && side(size[0]) && side(size[1])) {
            EventStep step = step_of(Kind::resize);
            step.width = *side(size[0]);
            step.height = *side(size[1]);
            steps.push_back(step);
            return true;
        }
        why = "\"resize\" must be [W, H] with positive whole numbers";
        return false;
    }
    if (line.contains("close") && (line["close"] == true || line["close"] == "window")) {
        steps.push_back(step_of(line["close"] == true ? Kind::quit : Kind::close_window));
        return true;
    }
    why =
        "expected \"text\", \"key\", \"click\", \"double_click\", \"paste\", \"resize\", "
        "\"close\" or \"signal\"";
    return false;
}

}  // namespace

EventScript read_event_script(const std::string& text) {
    EventScript script;
    std::istringstream stream(text);
    std::string line;
    // Skipped blank lines still advance the number, so messages match the file's own lines.
    for (int number = 1; std::getline(stream, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string why = "not JSON";
        json value = json::parse(line, nullptr, false);
        // A parse failure short-circuits past read_line, which leaves `why` at "not JSON".
        if (value.is_discarded() || !read_line(value, script.steps, why))
            script.errors.push_back("line " + std::to_string(number) + ": " + why);
    }
    return script;
}

}  // namespace vellmora::window
