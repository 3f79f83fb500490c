// The page address rule, written a second time in one left-to-right pass so
// that it shares no shape with the menu's check: a fuzzer that finds the two
// disagreeing has found a fault in one of them.
#pragma once

#include <cstddef>
#include <string_view>

namespace vellmora_fuzz {

inline bool is_alnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// https://, then a host of letters, digits, dots and hyphens (the longest such
// run: 1 to 253 characters, labels of 1 to 63 that begin and end with a letter
// or digit), then nothing or a slash and only letters, digits and /._~- .
inline bool address_passes(std::string_view text) {
    constexpr std::string_view scheme = "https://";
    if (text.substr(0, scheme.size()) != scheme) return false;

    enum class State { label_start, in_label, after_hyphen, path };
    State state = State::label_start;
    std::size_t host_length = 0;
    std::size_t label_length = 0;
    for (std::size_t i = scheme.size(); i < text.size(); ++i) {
        const char c = text[i];
        if (state == State::path) {
            if (!is_alnum(c) && c != '/' && c != '.' && c != '_' && c != '~' && c != '-')
                return false;
            continue;
        }
        const bool host_char = is_alnum(c) || c == '.' || c == '-';
        if (!host_char) {
            // The host run ends here; what follows must be a path.
            if (state != State::in_label || c != '/') return false;
            state = State::path;
            continue;
        }
        if (++host_length > 253) return false;
        if (c == '.') {
            if (state != State::in_label) return false;  // leading, doubled, or after a hyphen
            state = State::label_start;
            label_length = 0;
            continue;
        }
        if (++label_length > 63) return false;
        if (c == '-') {
            if (state == State::label_start) return false;
            state = State::after_hyphen;
        } else {
            state = State::in_label;
        }
    }
    return state == State::in_label || state == State::path;
}

}  // namespace vellmora_fuzz
