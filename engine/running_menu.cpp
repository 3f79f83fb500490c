/*
 * Lends the engine to the owned module; the destructor's body drops handlers before module_ is
 * destroyed.
 */
#include "running_menu.h"

#include <utility>

namespace vellmora {

RunningMenu::RunningMenu(BasicEngine& engine, MenuModule module)
    : engine_(engine), module_(std::move(module)) {}

RunningMenu::~RunningMenu() { engine_.drop_handlers(); }

void RunningMenu::start() { module_.start(engine_); }

}  // namespace vellmora
