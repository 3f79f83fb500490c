/*
 * Turns one line of JSON text into a typed InputLine, with BadInput as the result when the shape
 * is wrong. InputLineReader::next pulls lines from the stream, drops blank ones and hands the rest
 * to read_input_line, which parses the text and picks a reader by the first known key it finds.
 * That reader then checks the whole object, so a line with two of those keys is refused rather
 * than half read. The readers index a const object, which is only defined for a key that exists,
 * so call them only after the matching contains test.
 */
#include "input_line.h"

#include <nlohmann/json.hpp>

#include "json_number.h"

namespace vellmora {
namespace {

using nlohmann::json;

// Every shape is an object with a fixed set of keys; a key we do not know is
// more likely a typo in a script than something to ignore.
bool only_keys(const json& object, std::initializer_list<std::string_view> allowed) {
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (auto name : allowed) known = known || key == name;
        if (!known) return false;
    }
    return true;
}

// A minimised window reports a size of nothing, so 0 is a size too.
std::optional<int> pixels(const json& value) { return json_whole_number(value, 0); }

InputLine read_submit(const json& line) {
    if (!only_keys(line, {"submit", "enter", "leave"}))
        return BadInput{"a submit line takes only submit, enter and leave"};
    const json& fields = line["submit"];
    if (!fields.is_object()) return BadInput{"submit must be an object of field texts"};

    Submission submission;
    for (const auto& [name, value] : fields.items()) {
        if (!value.is_string()) return BadInput{"every submitted field must be a text"};
        submission.fields.emplace(name, value.get<std::string>());
    }
    if (line.contains("enter")) {
        // A text marks a named field and true marks enter with no name. False leaves the mark as
        // it was built, the same as leaving the key out, while null or a number is refused.
        const json& enter = line["enter"];
        if (enter.is_string())
            submission.enter = EnterMark{enter.get<std::string>()};
        else if (enter.is_boolean()) {
            if (enter.get<bool>()) submission.enter = EnterMark{std::nullopt};
        } else
            return BadInput{"enter must be a field name or a yes/no value"};
    }
    if (line.contains("leave")) {
        if (!line["leave"].is_boolean()) return BadInput{"leave must be a yes/no value"};
        submission.leave = line["leave"].get<bool>();
    }
    return SubmitInput{std::move(submission)};
}

InputLine read_event(const json& line) {
    if (line.size() != 1 || !line["event"].is_string())
        return BadInput{"an event line is {\"event\": NAME} with NAME a text"};
    return EventInput{line["event"].get<std::string>()};
}

InputLine read_window(const json& line) {
    const char* shape =
        "a window line gives [W, H] in whole pixels, none negative, \"none\", \"nosize\" or "
        "\"unavailable\"";
    if (line.size() != 1) return BadInput{shape};
    const json& window = line["window"];
    if (window.is_array()) {
        if (window.size() != 2) return BadInput{shape};
        // [800, 600] passes and so does [0, 0], but [800.0, 600] is refused because 800.0 is
        // stored as a float, and [-1, 600] because -1 is below the least value.
        auto width = pixels(window[0]);
        auto height = pixels(window[1]);
        if (!width || !height) return BadInput{shape};
        return WindowInput{WindowOffer::sized(*width, *height)};
    }
    // Comparing with a literal is simply false for a number, null or object, so those reach the
    // last return without a type check.
    if (window == "none") return WindowInput{WindowOffer::nothing()};
    if (window == "nosize") return WindowInput{WindowOffer::without_size()};
    if (window == "unavailable") return WindowInput{WindowOffer::unavailable()};
    return BadInput{shape};
}

InputLine read_setting(const json& line) {
    const char* shape =
        "a setting line is {\"setting\": {\"key\": K, \"value\": TEXT or yes/no}} or "
        "{\"setting\": {\"key\": K, \"remove\": true}}";
    if (line.size() != 1) return BadInput{shape};
    const json& setting = line["setting"];
    // The order matters: each test makes the next lookup valid. Exactly two members with "key"
    // among them leaves room for one more, so "remove" and "value" can never come together.
    if (!setting.is_object() || setting.size() != 2 || !setting.contains("key") ||
        !setting["key"].is_string() || setting["key"].get<std::string>().empty())
        return BadInput{shape};

    std::string key = setting["key"].get<std::string>();
    if (setting.contains("remove")) {
        // Only the boolean true matches; false, 1 and "true" are all refused.
        if (setting["remove"] != true) return BadInput{shape};
        return SettingInput{std::move(key), SettingInput::Remove{}};
    }
    if (!setting.contains("value")) return BadInput{shape};
    const json& value = setting["value"];
    if (value.is_string()) return SettingInput{std::move(key), value.get<std::string>()};
    if (value.is_boolean()) return SettingInput{std::move(key), value.get<bool>()};
    return BadInput{shape};
}

InputLine read_game_ends(const json& line) {
    const char* shape =
        "a game_ends line is {\"game_ends\": {\"error_message\": TEXT or null, "
        "\"reconnect_request\": yes/no}}, both keys optional";
    if (line.size() != 1) return BadInput{shape};
    const json& ends = line["game_ends"];
    if (!ends.is_object() || !only_keys(ends, {"error_message", "reconnect_request"}))
        return BadInput{shape};

    GameEndsInput input;
    // Null and a missing key both leave error_message unset, while an empty text sets it to an
    // empty string. An empty object is therefore valid and gives the defaults.
    if (ends.contains("error_message")) {
        const json& message = ends["error_message"];
        if (message.is_string())
            input.error_message = message.get<std::string>();
        else if (!message.is_null())
            return BadInput{shape};
    }
    if (ends.contains("reconnect_request")) {
        if (!ends["reconnect_request"].is_boolean()) return BadInput{shape};
        input.reconnect_request = ends["reconnect_request"].get<bool>();
    }
    return input;
}

}  // namespace

bool is_blank(std::string_view text) {
    // An empty text finds nothing and so counts as blank. The '\r' is in the set because getline
    // leaves it on lines that end in CRLF.
    return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

InputLine read_input_line(std::string_view text) {
    // Some readers of the script would stop at a NUL and others would not;
    // a line that means two things to them means nothing here.
    if (text.find('\0') != std::string_view::npos) return BadInput{"the line holds a NUL byte"};
    // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
    // before the value is used.
    const json line = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (line.is_discarded()) return BadInput{"the line is not JSON"};
    if (!line.is_object()) return BadInput{"the line is not a JSON object"};

    if (line.contains("submit")) return read_submit(line);
    if (line.contains("event")) return read_event(line);
    if (line.contains("window")) return read_window(line);
    if (line.contains("setting")) return read_setting(line);
    if (line.contains("game_ends")) return read_game_ends(line);
    return BadInput{"the line is none of submit, event, window, setting and game_ends"};
}

std::optional<NumberedLine> InputLineReader::next() {
    while (std::getline(in_, text_)) {
        // Counted before the blank test, so the number matches the line's place in the script:
        // after two blank lines the first result is number 3.
        ++number_;
        if (!is_blank(text_)) return NumberedLine{number_, read_input_line(text_)};
    }
    return std::nullopt;
}

}  // namespace vellmora
