// The menu's entry into the engine, and the one check that is worth testing on
// its own as well as through the screens.
#pragma once

#include <optional>
#include <string>

#include "vellmora/menu_api.h"

namespace vellmora_menu {

// One start of the menu: what the engine's call of vellmora_menu_start runs.
void load(vellmora::Engine* engine);

// The page address check: the address itself when `value` is a text of the
// form https://host[/path] with a plain host name and a simple path; nothing
// otherwise (nothing for a null `value` too).
std::optional<std::string> optional_url(const vellmora::JsonValue* value);

}  // namespace vellmora_menu
