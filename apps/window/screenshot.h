// Saving what the renderer has drawn as a PNG file.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

namespace vellmora::window {

// Reads the current frame back (call before presenting it). Returns a clear
// message when it cannot be read or written.
std::optional<std::string> save_screenshot(SDL_Renderer* renderer, const std::string& path);

}  // namespace vellmora::window
