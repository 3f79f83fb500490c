// The settings store: named text values, kept in memory, loaded from and
// saved to a settings file that keeps its comments, blank lines and unknown
// keys.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellmora {

// How the store reads a text as a yes/no value: "true", "yes", "on" and "1",
// in any letter case and with surrounding blanks, read as yes; every other
// text reads as no.
bool reads_as_yes(std::string_view text);

class SettingsStore {
public:
    std::optional<std::string> get(std::string_view key) const;
    bool get_bool(std::string_view key, bool fallback) const;
    void set(std::string_view key, std::string_view value);
    void set_bool(std::string_view key, bool value);  // writes "true" or "false"
    void remove(std::string_view key);
    std::map<std::string, std::string> all() const;

    // Reads the file `key = value` line by line. A missing file is an empty
    // store; lines that are not settings are kept as they are for saving.
    // Returns a clear message when the file exists but cannot be read.
    std::optional<std::string> load(const std::string& path);

    // Writes atomically: a temporary file beside the target, flushed and
    // synced, then renamed over it. Returns a clear message on failure, in
    // which case the previous file is left as it was.
    std::optional<std::string> save(const std::string& path) const;

private:
    // The file's lines in order; a setting line remembers its key so that a
    // save writes the current value in its place.
    struct Line {
        std::string text;
        std::optional<std::string> key;
    };
    std::vector<Line> lines_;
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace vellmora
