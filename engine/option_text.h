// The values both hosts' command lines take as text, read one way and
// refused with one wording.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "vellmora/menu_api.h"

namespace vellmora {

// A whole number written out in full, in [least, most]; nothing for any
// other text, a number past the range of int included.
std::optional<int> read_whole_number(std::string_view text, int least = 0,
                                     int most = std::numeric_limits<int>::max());

// "W,H", both read as read_whole_number does.
std::optional<WindowSize> read_size(std::string_view text, int least = 0,
                                    int most = std::numeric_limits<int>::max());
// What read_size takes, worded for an error message.
std::string size_rule(int least = 0, int most = std::numeric_limits<int>::max());

struct KeyValue {
    std::string key;
    std::string value;
};
// "KEY=VALUE" with a key that is not empty; the value may be, and may hold '='.
std::optional<KeyValue> read_key_value(std::string_view text);
inline constexpr const char* key_value_rule = "takes KEY=VALUE with a KEY that is not empty";

// A refused command line as one line for standard error, "PROGRAM: WHAT",
// however many lines the parser's own message had.
std::string command_line_error(std::string_view program, std::string what);

}  // namespace vellmora
