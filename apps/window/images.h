// Image files as renderer textures, loaded once per path. A file that does
// not load is drawn as a placeholder and logged once.
#pragma once

#include <SDL.h>

#include <map>
#include <string>

#include "log.h"
#include "sdl_handles.h"

namespace vellmora::window {

struct Image {
    SDL_Texture* texture = nullptr;
    int width = 1;
    int height = 1;
};

class Images {
public:
    Images(SDL_Renderer* renderer, Log& log);

    Image get(const std::string& path);

private:
    struct Loaded {
        TextureHandle texture;
        int width = 1;
        int height = 1;
    };
    Image placeholder();

    SDL_Renderer* renderer_;
    Log& log_;
    std::map<std::string, Loaded> loaded_;  // a failed path maps to a null texture
    Loaded placeholder_;
};

}  // namespace vellmora::window
