// Plain file reading for the menu.
#pragma once

#include <memory>
#include <string>

#include "vellmora/menu_api.h"

namespace vellmora {

// Opens `path` for reading; null when it cannot be opened.
std::unique_ptr<InputFile> open_input_file(const std::string& path);

}  // namespace vellmora
