// The settings store: named text values, kept in memory, loaded from and
// saved to a settings file that keeps its comments, blank lines and unknown
// keys.
#pragma once

#include <cstdint>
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
    // Setting a key to the value it has already is no change.
    void set(std::string_view key, std::string_view value);
    void set_bool(std::string_view key, bool value);  // writes "true" or "false"
    void remove(std::string_view key);
    std::map<std::string, std::string> all() const;

    // Reads the file `key = value` line by line. A missing file is an empty
    // store; lines that are not settings are kept as they are for saving.
    // Returns a clear message when the file exists but cannot be read; the
    // store is then left as it was.
    std::optional<std::string> load(const std::string& path);

    // From here on the current values count as the file's own: a save writes
    // only what changes after this call (used for values given for one run).
    void forget_changes() { changes_.clear(); }

    // Writes this store's changes since the load or the last save (the keys
    // set and removed) over the file as it is on disk now, so that another
    // process's changes to other keys survive; the folder is locked
    // (flock) from that read to the rename. Atomic: a temporary file beside
    // the target, flushed and synced, then renamed over it. A file that
    // exists but cannot be read is not written over. Returns a clear message
    // on failure, in which case the previous file is left as it was and the
    // changes stay for the next save.
    std::optional<std::string> save(const std::string& path);

private:
    // A line of the file, as a span of `text_`; a setting line remembers its
    // key (also a span) so that a save writes the current value in its place.
    // 32-bit spans keep a big file's lines small; a file of 4 GiB or more is
    // refused as too large.
    struct Line {
        std::uint32_t begin = 0;
        std::uint32_t size = 0;
        std::uint32_t key_begin = 0;
        std::uint32_t key_size = 0;  // 0: not a setting
    };
    // Parses a whole file's text into the store, in place of what it held.
    void take(std::string file);
    std::string_view line_text(const Line& line) const;
    std::string_view line_key(const Line& line) const;
    // The file's text as it would be written now.
    std::string file_text() const;

    std::string text_;  // the file as loaded, which the lines point into
    bool byte_order_mark_ = false;
    std::vector<Line> lines_;
    std::map<std::string, std::string, std::less<>> values_;
    // Per key: the value set, or nothing for a removal.
    std::map<std::string, std::optional<std::string>, std::less<>> changes_;
};

}  // namespace vellmora
