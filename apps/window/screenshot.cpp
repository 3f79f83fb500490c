/*
 * Copies the renderer's current output into a surface in memory and writes that as a PNG; each
 * failing step returns its own message, and the surface handle frees the image on every path.
 */
#include "screenshot.h"

#include <SDL_image.h>

#include "sdl_handles.h"

namespace vellmora::window {

std::optional<std::string> save_screenshot(SDL_Renderer* renderer, const std::string& path) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0)
        return std::string("cannot read the frame's size: ") + SDL_GetError();
    SurfaceHandle surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return std::string("cannot make an image for the frame: ") + SDL_GetError();
    // The format matches the surface's, and the pitch gives the real byte length of a row.
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                             surface->pitch) != 0)
        return std::string("cannot read the frame: ") + SDL_GetError();
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0)
        return "cannot write " + path + ": " + IMG_GetError();
    return std::nullopt;
}

}  // namespace vellmora::window
