#include "event_script.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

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

bool read_line(const json& line, std::vector<EventStep>& steps, std::string& why) {
    using Kind = EventStep::Kind;
    if (!line.is_object()) {
        why = "not a JSON object";
        return false;
    }
    if (line.contains("text") && line["text"].is_string()) {
        steps.push_back(step_of(Kind::text, line["text"].get<std::string>()));
        return true;
    }
    if (line.contains("key") && line["key"].is_string()) {
        std::string name = line["key"].get<std::string>();
        SDL_Scancode scancode = SDL_GetScancodeFromName(name.c_str());
        if (scancode == SDL_SCANCODE_UNKNOWN) {
            why = "unknown key \"" + name + "\"";
            return false;
        }
        SDL_Keycode key = SDL_GetKeyFromScancode(scancode);
        for (Kind kind : {Kind::key_down, Kind::key_up}) {
            EventStep step = step_of(kind);
            step.key = key;
            step.scancode = scancode;
            steps.push_back(step);
        }
        return true;
    }
    if (line.contains("click") && line["click"].is_string()) {
        std::string caption = line["click"].get<std::string>();
        // The pointer is over the control a frame before the press, as a
        // person's would be.
        for (Kind kind : {Kind::click_move, Kind::click_down, Kind::click_up})
            steps.push_back(step_of(kind, caption));
        return true;
    }
    if (line.contains("resize")) {
        const json& size = line["resize"];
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
    if (line.contains("close") && line["close"] == true) {
        steps.push_back(step_of(Kind::quit));
        return true;
    }
    why = "expected \"text\", \"key\", \"click\", \"resize\" or \"close\"";
    return false;
}

}  // namespace

EventScript read_event_script(const std::string& text) {
    EventScript script;
    std::istringstream stream(text);
    std::string line;
    for (int number = 1; std::getline(stream, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string why = "not JSON";
        json value = json::parse(line, nullptr, false);
        if (value.is_discarded() || !read_line(value, script.steps, why))
            script.errors.push_back("line " + std::to_string(number) + ": " + why);
    }
    return script;
}

}  // namespace vellmora::window
