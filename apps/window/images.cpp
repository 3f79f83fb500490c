/*
 * Loads pictures on first request and afterwards answers from a map keyed by path. Failures are
 * kept there too, as entries with a null texture, and get turns those into a shared checkerboard
 * that is built when first needed. The returned Image only borrows its texture, which stays owned
 * by this object.
 */
#include "images.h"

#include <SDL_image.h>

#include "theme.h"

namespace vellmora::window {

Images::Images(SDL_Renderer* renderer, Log& log) : renderer_(renderer), log_(log) {}

Image Images::get(const std::string& path) {
    auto found = loaded_.find(path);
    if (found == loaded_.end()) {
        Loaded loaded;
        SurfaceHandle surface(IMG_Load(path.c_str()));
        if (surface) {
            loaded.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
            loaded.width = surface->w;
            loaded.height = surface->h;
            if (loaded.texture) SDL_SetTextureScaleMode(loaded.texture.get(), SDL_ScaleModeLinear);
        }
        if (!loaded.texture)
            log_.warning("image: cannot load \"" + path + "\" (" + IMG_GetError() +
                         "); drawing a placeholder");
        // Stored even when loading failed, so a bad path costs one disk read and one warning, not
        // one per call.
        found = loaded_.emplace(path, std::move(loaded)).first;
    }
    if (!found->second.texture) return placeholder();
    return {found->second.texture.get(), found->second.width, found->second.height};
}

// A muted checkerboard: plainly "no picture here" without looking like a
// fault in the drawing.
Image Images::placeholder() {
    // If building it fails, the texture stays null, the caller receives that null, and the next
    // call tries again.
    if (!placeholder_.texture) {
        constexpr int side = 8;
        SurfaceHandle surface(
            SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32));
        if (surface) {
            auto* pixels = static_cast<Uint32*>(surface->pixels);
            auto map = [&](theme::Rgba c) {
                return SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a);
            };
            Uint32 light = map(theme::placeholder_light);
            Uint32 dark = map(theme::placeholder_dark);
            // Halving x and y makes squares of two pixels: x 0 and 1 in the top row are dark, 2
            // and 3 light. The pitch is in bytes, hence the division by 4 for 32-bit pixels.
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    pixels[y * (surface->pitch / 4) + x] = ((x / 2 + y / 2) % 2) ? light : dark;
            placeholder_.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
            if (placeholder_.texture)
                SDL_SetTextureScaleMode(placeholder_.texture.get(), SDL_ScaleModeNearest);
        }
    }
    return {placeholder_.texture.get(), 1, 1};
}

}  // namespace vellmora::window
