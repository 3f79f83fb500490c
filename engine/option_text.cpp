/*
 * Parses command-line values given as text and words the refusals. The readers return nullopt on
 * bad text, and read_size leaves both halves to read_whole_number.
 */
#include "option_text.h"

#include <charconv>

namespace vellmora {

std::optional<int> read_whole_number(std::string_view text, int least, int most) {
    int value = 0;
    const char* end = text.data() + text.size();
    // from_chars reports a number past int's range instead of cutting it.
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // Parsing must use up the whole text, so "12px" is refused; from_chars also takes no leading
    // space or plus sign.
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    if (value < least || value > most) return std::nullopt;
    return value;
}

std::optional<WindowSize> read_size(std::string_view text, int least, int most) {
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    auto width = read_whole_number(text.substr(0, comma), least, most);
    // For "1,2,3" this half is "2,3", which stops at the comma and is refused.
    auto height = read_whole_number(text.substr(comma + 1), least, most);
    if (!width || !height) return std::nullopt;
    return WindowSize{*width, *height};
}

std::string size_rule(int least, int most) {
    return "takes W,H with two whole numbers from " + std::to_string(least) + " to " +
           std::to_string(most);
}

std::optional<KeyValue> read_key_value(std::string_view text) {
    const auto equals = text.find('=');
    // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c".
    if (equals == std::string_view::npos || equals == 0) return std::nullopt;
    return KeyValue{std::string(text.substr(0, equals)), std::string(text.substr(equals + 1))};
}

std::string command_line_error(std::string_view program, std::string what) {
    for (char& c : what)
        if (c == '\n' || c == '\r') c = ' ';
    while (!what.empty() && what.back() == ' ') what.pop_back();
    return std::string(program) + ": " + what;
}

}  // namespace vellmora
