// What lies behind a menu's form: the background image with the form's tints
// over it. Composed once, at the image's own size, into one opaque texture
// that each frame scales to cover the window, so that a frame costs one copy
// of the window's pixels instead of a scaled image and a blended rect of the
// window's size per tint.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "form/form.h"
#include "log.h"
#include "sdl_handles.h"

struct ImDrawList;

namespace vellmora::window {

class Backdrop {
public:
    Backdrop(SDL_Renderer* renderer, Log& log);

    // Covers the window (cropped, not stretched) with `background` under
    // `tints`, in their order. No background: the tints over the host's
    // clear colour. An image that does not load is logged once and drawn as
    // a checkerboard.
    struct Drawn {
        bool anew = false;     // composed again: the texture may be new
        bool covered = false;  // the whole window, opaque
        // When the image fills the window at a whole scale, uncropped: its
        // pixels are squares of `grid` window pixels from the window's
        // corner, and any part of it aligned to them is drawn exactly as
        // the same part of the whole. 0 otherwise.
        int grid = 0;
        const void* texture = nullptr;  // what it is drawn from
    };
    Drawn draw(ImDrawList& list, const std::optional<std::string>& background,
               const std::vector<form::Color>& tints, float width, float height);

private:
    void compose(const std::optional<std::string>& background,
                 const std::vector<form::Color>& tints);

    SDL_Renderer* renderer_;
    Log& log_;
    // What the texture was composed from.
    std::optional<std::string> background_;
    std::vector<form::Color> tints_;
    bool composed_ = false;
    TextureHandle texture_;
    int width_ = 1;
    int height_ = 1;
    std::vector<std::string> failed_;  // logged once each
};

}  // namespace vellmora::window
