/*
 * Turns a text of one JSON object per line into typed menu inputs. read_input_script splits and
 * numbers the lines, read_line picks the shape by which key is present, and a reader for that
 * shape checks the value types. A reader that fails returns nothing and puts the reason in why,
 * which becomes an error entry while reading goes on with the next line.
 */
#include "input_script.h"

#include <nlohmann/json.hpp>
#include <sstream>

namespace vellmora::window {
namespace {

using nlohmann::json;

// The caller must have checked that "submit" is there, as indexing a const json object with a
// missing key is undefined. The first fault found rejects the whole line.
std::optional<ScriptInput> read_submit(const json& line, std::string& why) {
    const json& fields = line["submit"];
    if (!fields.is_object()) {
        why = "\"submit\" must hold an object of field texts";
        return std::nullopt;
    }
    Submission submission;
    for (const auto& [name, text] : fields.items()) {
        if (!text.is_string()) {
            why = "field \"" + name + "\" must be a text";
            return std::nullopt;
        }
        submission.fields.insert_or_assign(name, text.get<std::string>());
    }
    // A text gives a mark with that field name, true gives a mark without one, and false counts
    // the same as leaving the key out. Anything else, null included, is an error.
    if (line.contains("enter")) {
        const json& enter = line["enter"];
        if (enter.is_string())
            submission.enter = EnterMark{enter.get<std::string>()};
        else if (enter == true)
            submission.enter = EnterMark{};
        else if (enter != false) {
            why = "\"enter\" must be a field name or true";
            return std::nullopt;
        }
    }
    if (line.contains("leave")) {
        if (!line["leave"].is_boolean()) {
            why = "\"leave\" must be true or false";
            return std::nullopt;
        }
        submission.leave = line["leave"].get<bool>();
    }
    return submission;
}

std::optional<ScriptInput> read_game_ends(const json& value, std::string& why) {
    if (!value.is_object()) {
        why = "\"game_ends\" must hold an object";
        return std::nullopt;
    }
    GameEndsInput ends;
    // A null message is treated as no message, so error_message stays unset; an empty text would
    // still set it.
    if (value.contains("error_message") && !value["error_message"].is_null()) {
        if (!value["error_message"].is_string()) {
            why = "\"error_message\" must be a text or null";
            return std::nullopt;
        }
        ends.error_message = value["error_message"].get<std::string>();
    }
    if (value.contains("reconnect_request")) {
        if (!value["reconnect_request"].is_boolean()) {
            why = "\"reconnect_request\" must be true or false";
            return std::nullopt;
        }
        ends.reconnect_request = value["reconnect_request"].get<bool>();
    }
    return ends;
}

std::optional<ScriptInput> read_line(const std::string& text, std::string& why) {
    // The false turns off exceptions, so broken JSON comes back as a discarded value and is
    // reported like other faults.
    json line = json::parse(text, nullptr, false);
    if (line.is_discarded()) {
        why = "not JSON";
        return std::nullopt;
    }
    if (!line.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    // The order decides when a line holds several of these keys: one with both "submit" and
    // "event" is read as a submit, and the event is ignored without an error.
    if (line.contains("submit")) return read_submit(line, why);
    if (line.contains("event")) {
        if (!line["event"].is_string()) {
            why = "\"event\" must be a text";
            return std::nullopt;
        }
        return EventInput{line["event"].get<std::string>()};
    }
    if (line.contains("game_ends")) return read_game_ends(line["game_ends"], why);
    why = "expected \"submit\", \"event\" or \"game_ends\"";
    return std::nullopt;
}

}  // namespace

InputScript read_input_script(const std::string& text) {
    InputScript script;
    std::istringstream stream(text);
    std::string line;
    for (int number = 1; std::getline(stream, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string why;
        if (auto input = read_line(line, why))
            script.lines.push_back({number, std::move(*input)});
        else
            script.errors.push_back("line " + std::to_string(number) + ": " + why);
    }
    return script;
}

}  // namespace vellmora::window
