// The settings store: named text values, kept in memory, loaded from and
// saved to a settings file that keeps its comments, blank lines and unknown
// keys.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "settings/key_index.h"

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
    // Parses a whole file's text into the store, in place of what it held.
    void take(std::string file);
    // The value a line of the file gives its key, the last line of a key
    // being the one that counts.
    std::optional<std::string> file_value(std::string_view key) const;
    // The file's text as it would be written now.
    std::string file_text() const;

    // The file as loaded. Its values are read from it when asked for, so a
    // big file costs its own size and the index of its keys, and no string
    // for any key or value.
    std::string text_;
    bool byte_order_mark_ = false;
    KeyIndex index_;
    // Per key the program set or removed since the load: the value, or
    // nothing for a removal. It takes precedence over the file's text.
    std::map<std::string, std::optional<std::string>, std::less<>> overlay_;
    // Per key: the value set, or nothing for a removal, since the load or the
    // last save; what the next save writes.
    std::map<std::string, std::optional<std::string>, std::less<>> changes_;
};

}  // namespace vellmora
