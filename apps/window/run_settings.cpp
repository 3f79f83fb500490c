#include "run_settings.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vellmora::window {

std::optional<std::string> default_settings_path() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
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
    std::optional<std::string> error;
    if (path_) error = store.load(*path_);
    for (const auto& [key, value] : for_run_) {
        applied_.insert_or_assign(key, RunValue{value, store.get(key)});
        store.set(key, value);
    }
    for (const auto& [key, value] : defaults_) {
        if (store.get(key)) continue;
        applied_.insert_or_assign(key, RunValue{value, std::nullopt});
        store.set(key, value);
    }
    return error;
}

std::optional<std::string> RunSettings::save(const SettingsStore& store) const {
    if (!path_) return "no settings file: neither XDG_CONFIG_HOME nor HOME is set";
    SettingsStore file = store;
    for (const auto& [key, run] : applied_) {
        if (file.get(key) != run.value) continue;  // the menu changed it: that change is kept
        if (run.from_file)
            file.set(key, *run.from_file);
        else
            file.remove(key);
    }
    std::filesystem::path folder = std::filesystem::path(*path_).parent_path();
    if (!folder.empty()) {
        std::error_code failed;
        std::filesystem::create_directories(folder, failed);
        if (failed)
            return "cannot make the settings folder " + folder.string() + ": " + failed.message();
    }
    return file.save(*path_);
}

}  // namespace vellmora::window
