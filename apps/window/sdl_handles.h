// Owning handles for the SDL resources the window host creates.
#pragma once

#include <SDL.h>

#include <memory>

namespace vellmora::window {

// The destroy function is a template argument, so the deleter holds no data.
template <auto Destroy>
struct SdlDeleter {
    // T is deduced from the pointer, which lets one template serve every SDL type below, each
    // paired with its own destroy function.
    template <typename T>
    void operator()(T* resource) const {
        if (resource != nullptr) Destroy(resource);
    }
};

using WindowHandle = std::unique_ptr<SDL_Window, SdlDeleter<SDL_DestroyWindow>>;
using RendererHandle = std::unique_ptr<SDL_Renderer, SdlDeleter<SDL_DestroyRenderer>>;
using TextureHandle = std::unique_ptr<SDL_Texture, SdlDeleter<SDL_DestroyTexture>>;
using SurfaceHandle = std::unique_ptr<SDL_Surface, SdlDeleter<SDL_FreeSurface>>;

}  // namespace vellmora::window
