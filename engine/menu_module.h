// Running the menu file: the engine's start-up rule and the loadable module.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "vellmora/menu_api.h"

namespace vellmora {

// The loaded menu file. Unloaded when destroyed; drop every handler the menu
// installed before that.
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
    // opens for reading and holds the menu's entry point.
    static std::variant<MenuModule, Failure> open(const std::optional<std::string>& setting);

private:
    MenuModule(void* handle, void (*entry)(Engine*));
    void* handle_ = nullptr;
    void (*entry_)(Engine*) = nullptr;
};

}  // namespace vellmora
