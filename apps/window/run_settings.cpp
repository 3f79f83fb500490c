/*
 * Combines three sources of settings in one store and saves the store back to the file. The
 * set_for_run and set_default calls only collect values; load applies them, so they must come
 * before it. What load finds is remembered in load_error_, which decides whether save may write at
 * all.
 */
#include "run_settings.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace vellmora::window {

std::optional<std::string> default_settings_path() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A variable that is set but empty counts as unset, so the path never starts at the root by
    // accident.
    if (config != nullptr && *config != '\0') return std::string(config) + "/vellmora/settings.txt";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
        return std::string(home) + "/.config/vellmora/settings.txt";
    return std::nullopt;
}

void RunSettings::set_for_run(const std::string& key, const std::string& value) {
    for_run_.insert_or_assign(key, value);
}

void RunSettings::set_default(const std::string& key, const std::string& value) {
    defaults_.insert_or_assign(key, value);
}

std::optional<std::string> RunSettings::load(SettingsStore& store) {
    if (path_) load_error_ = store.load(*path_);
    // Runs after the file is read so that these values win over it, and before the defaults, which
    // fill only keys that neither the file nor this loop has set.
    for (const auto& [key, value] : for_run_) store.set(key, value);
    for (const auto& [key, value] : defaults_) {
        if (!store.get(key)) store.set(key, value);
    }
    // A save writes the file's own value back unless the menu changes the
    // key meanwhile.
    store.forget_changes();
    return load_error_;
}

std::optional<std::string> RunSettings::save(SettingsStore& store) {
    if (!path_) return "no settings file: neither XDG_CONFIG_HOME nor HOME is set";
    if (load_error_) {
        // The first refused save sets the flag and returns the message; later ones find it set and
        // return nothing, although they write nothing either.
        if (std::exchange(refusal_told_, true)) return std::nullopt;
        return "the settings file " + *path_ +
               " is not saved in this run, as it could not be read at start";
    }
    std::filesystem::path folder = std::filesystem::path(*path_).parent_path();
    // A bare file name has no parent path, and there is then no folder to make.
    if (!folder.empty()) {
        std::error_code failed;
        std::filesystem::create_directories(folder, failed);
        if (failed)
            return "cannot make the settings folder " + folder.string() + ": " + failed.message();
    }
    return store.save(*path_);
}

}  // namespace vellmora::window
