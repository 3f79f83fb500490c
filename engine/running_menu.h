// A menu that is running: its module stays loaded for as long as this
// lives, and the handlers the menu installed go before the module does,
// since their code is in it.
#pragma once

#include "basic_engine.h"
#include "menu_module.h"

namespace vellmora {

class RunningMenu {
public:
    RunningMenu(BasicEngine& engine, MenuModule module);
    ~RunningMenu();
    RunningMenu(const RunningMenu&) = delete;
    RunningMenu& operator=(const RunningMenu&) = delete;
    RunningMenu(RunningMenu&&) = delete;
    RunningMenu& operator=(RunningMenu&&) = delete;

    // Runs the menu's load: one start of the menu.
    void start();

private:
    BasicEngine& engine_;
    MenuModule module_;
};

}  // namespace vellmora
