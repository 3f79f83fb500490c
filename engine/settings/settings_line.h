// One line of the settings file as text: what makes a line a setting, how a
// value is read from it, and how a setting is written back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vellmora::settings_line {

// The blanks trimmed around keys and values; a carriage return before the
// line feed counts as one, so files written on other systems read the same.
inline constexpr std::string_view blanks = " \t\r";

std::string_view trim(std::string_view s);

// A line is a setting when it has an '=' with a non-blank key before it and
// is not a comment. Both parts point into the line.
struct Setting {
    std::string_view key;
    std::string_view raw_value;
    // The value as the program sees it: the quoted form undone.
    std::string value() const;
    bool value_is(std::string_view value) const;
};

std::optional<Setting> parse(std::string_view line);

// Whether the setting line starting at `at` in `text` has the key `key`,
// without looking further into the line than the key and the '=' after it:
// a lookup then costs the key's length, however long the line's value. Only
// for keys that a line can have (see `is_key_form`) and lines known to be
// settings.
bool has_key(std::string_view text, std::size_t at, std::string_view key);

// Whether some line of a file could have this key: not empty, no blanks at
// its ends, no '=' or line feed in it, not starting with '#'.
bool is_key_form(std::string_view key);

// The line a save writes for a changed setting, without its line feed.
std::string format(std::string_view key, std::string_view value);

}  // namespace vellmora::settings_line
