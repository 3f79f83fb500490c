// The names the hosts write for the menu's log levels.
#pragma once

#include "vellmora/menu_api.h"

namespace vellmora {

const char* log_level_name(LogLevel level);

}  // namespace vellmora
