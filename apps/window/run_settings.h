// The settings file of a run: where it lives, the values given for this run
// only (--set and the built menu's default), and saving it without them.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "settings/settings_store.h"

namespace vellmora::window {

// $XDG_CONFIG_HOME/vellmora/settings.txt, else ~/.config/vellmora/settings.txt;
// nothing when neither variable is set.
std::optional<std::string> default_settings_path();

class RunSettings {
public:
    explicit RunSettings(std::optional<std::string> path) : path_(std::move(path)) {}

    // For this run only: a save writes the file's own value back unless the
    // menu has changed the key since.
    void set_for_run(const std::string& key, const std::string& value);
    void set_default(const std::string& key, const std::string& value);

    // Loads the file, then lays the run's values over it; they are not
    // changes the store saves. A clear message when the file exists but
    // cannot be read.
    std::optional<std::string> load(SettingsStore& store);

    // The store's changes over the file as it is now, atomically, creating
    // the file's folder when needed. After a failed load nothing is ever
    // written, and the first save says so; the later ones say nothing.
    std::optional<std::string> save(SettingsStore& store);

private:
    std::optional<std::string> path_;
    std::map<std::string, std::string> for_run_;
    std::map<std::string, std::string> defaults_;
    std::optional<std::string> load_error_;
    bool refusal_told_ = false;
};

}  // namespace vellmora::window
