// Plain file reading for the menu.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "vellmora/menu_api.h"

namespace vellmora {

// The most a file may hold to be read: the menu's files are small, and a
// bigger one (or a device that never ends) gives no text rather than taking
// all memory.
inline constexpr std::size_t max_input_file_size = std::size_t{1} << 20;

// Opens `path` for reading; null when it cannot be opened or is not a
// regular file (a FIFO or a device could block or never end).
std::unique_ptr<InputFile> open_input_file(const std::string& path);

}  // namespace vellmora
