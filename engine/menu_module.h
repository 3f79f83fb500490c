// Running the menu file: the engine's start-up rule and the loadable module.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "vellmora/menu_api.h"

namespace vellmora {

class LoadedLibrary;

// The loaded menu file. Let go when destroyed; drop every handler the menu
// installed before that.
//
// The last file opened stays loaded after its MenuModule goes, for as long as
// the file on disk is unchanged (same device, inode, size and time of change):
// the hosts open the menu at every start, and loading it anew each time would
// cost several times what the start itself does. Each start is still a fresh
// start of the menu, whose load sets all of its state.
class MenuModule {
public:
    ~MenuModule();
    MenuModule(const MenuModule&) = delete;
    MenuModule& operator=(const MenuModule&) = delete;
    MenuModule(MenuModule&&) noexcept;
    MenuModule& operator=(MenuModule&&) noexcept;

    // Runs the menu's load: one start of the menu.
    void start(Engine& engine) const;

    struct Failure {
        std::string reason;              // short, for the trace's no_menu line
        std::optional<std::string> log;  // the engine's own log line, when it writes one
    };

    // The engine's start-up rule: the menu runs only when `setting` (the
    // value of "main_menu_script") is set, not empty and names a file that
    // opens for reading and holds the menu's entry point, built for this
    // engine's boundary version.
    static std::variant<MenuModule, Failure> open(const std::optional<std::string>& setting);

private:
    MenuModule(std::shared_ptr<const LoadedLibrary> library, void (*entry)(Engine*));
    // The entry point and the version, looked up in a loaded file.
    static std::variant<MenuModule, Failure> from_library(
        std::shared_ptr<const LoadedLibrary> library, const std::string& path);
    std::shared_ptr<const LoadedLibrary> library_;
    void (*entry_)(Engine*) = nullptr;
};

}  // namespace vellmora
