#include "settings/settings_line.h"

namespace vellmora::settings_line {
namespace {

// The quoted form `"..."` knows exactly three escapes; anything else means
// the value was not written by us and is taken literally.
std::optional<std::string> unquote(std::string_view v) {
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i + 1 < v.size(); ++i) {
        const char c = v[i];
        if (c == '"') return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 2 >= v.size()) return std::nullopt;
        switch (v[++i]) {
            case '\\':
                out += '\\';
                break;
            case '"':
                out += '"';
                break;
            case 'n':
                out += '\n';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

bool needs_quotes(std::string_view v) {
    if (v.empty()) return false;
    return v.find('\n') != std::string_view::npos || v.front() == '"' ||
           blanks.find(v.front()) != std::string_view::npos ||
           blanks.find(v.back()) != std::string_view::npos;
}

std::string quote(std::string_view v) {
    std::string out = "\"";
    for (char c : v) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
    out += '"';
    return out;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

std::string_view trim(std::string_view s) {
    // By hand rather than find_first_not_of(blanks), which costs a search of
    // the blanks for every character and is most of a big file's load.
    std::size_t first = 0;
    while (first < s.size() && is_blank(s[first])) ++first;
    std::size_t end = s.size();
    while (end > first && is_blank(s[end - 1])) --end;
    return s.substr(first, end - first);
}

std::string Setting::value() const {
    std::optional<std::string> unquoted = unquote(raw_value);
    return unquoted ? std::move(*unquoted) : std::string(raw_value);
}

bool Setting::value_is(std::string_view value) const {
    // Most values are bare, and a bare one is compared where it stands.
    if (raw_value.empty() || raw_value.front() != '"') return raw_value == value;
    return this->value() == value;
}

std::optional<Setting> parse(std::string_view line) {
    const std::string_view content = trim(line);
    if (content.empty() || content.front() == '#') return std::nullopt;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = trim(line.substr(0, eq));
    if (key.empty()) return std::nullopt;
    return Setting{key, trim(line.substr(eq + 1))};
}

bool has_key(std::string_view text, std::size_t at, std::string_view key) {
    // A setting's key starts at its line's first non-blank and runs to the
    // last non-blank before the first '='; the key has no '=' or blanks at
    // its ends, so matching it and then blanks up to an '=' is that rule.
    while (at < text.size() && is_blank(text[at])) ++at;
    if (text.substr(at, key.size()) != key) return false;
    at += key.size();
    while (at < text.size() && is_blank(text[at])) ++at;
    return at < text.size() && text[at] == '=';
}

bool is_key_form(std::string_view key) {
    return !key.empty() && key == trim(key) && key.front() != '#' &&
           key.find_first_of("=\n") == std::string_view::npos;
}

std::string format(std::string_view key, std::string_view value) {
    std::string line(key);
    line += " =";
    if (!value.empty()) {
        line += ' ';
        line += needs_quotes(value) ? quote(value) : std::string(value);
    }
    return line;
}

}  // namespace vellmora::settings_line
