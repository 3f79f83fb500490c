#include "backdrop.h"

#include <SDL_image.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "theme.h"

namespace vellmora::window {
namespace {

using SoftwareRenderer = std::unique_ptr<SDL_Renderer, SdlDeleter<SDL_DestroyRenderer>>;

// Image pixels at least this many window pixels wide are drawn as sharp
// squares: a small pixel-art picture stays crisp, and scaling without
// smoothing is what keeps a frame cheap at large window sizes. Anything
// drawn at less than that is smoothed.
constexpr float sharp_from_scale = 2.0f;

// The same muted checkerboard as an image element that does not load.
constexpr int placeholder_side = 8;
void draw_checkerboard(SDL_Renderer* painter) {
    for (int y = 0; y < placeholder_side; y += 2)
        for (int x = 0; x < placeholder_side; x += 2) {
            const theme::Rgba c =
                ((x / 2 + y / 2) % 2) ? theme::placeholder_light : theme::placeholder_dark;
            SDL_SetRenderDrawColor(painter, c.r, c.g, c.b, c.a);
            const SDL_Rect square{x, y, 2, 2};
            SDL_RenderFillRect(painter, &square);
        }
}

// In the pixel format of what the renderer draws on, the software renderer
// scales the backdrop with a plain stretch instead of converting each pixel.
Uint32 drawing_format(SDL_Renderer* renderer) {
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    const Uint32 format =
        window ? SDL_GetWindowPixelFormat(window) : static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN);
    if (SDL_BYTESPERPIXEL(format) == 4 && !SDL_ISPIXELFORMAT_INDEXED(format)) return format;
    return SDL_PIXELFORMAT_RGB888;
}

}  // namespace

Backdrop::Backdrop(SDL_Renderer* renderer, Log& log) : renderer_(renderer), log_(log) {}

// The composition is drawn by SDL's software renderer into a surface, with
// the same blending the window's own renderer would have used per frame.
void Backdrop::compose(const std::optional<std::string>& background,
                       const std::vector<form::Color>& tints) {
    background_ = background;
    tints_ = tints;
    composed_ = true;
    texture_.reset();
    width_ = height_ = 1;

    SurfaceHandle image;
    if (background) {
        image.reset(IMG_Load(background->c_str()));
        if (!image && std::find(failed_.begin(), failed_.end(), *background) == failed_.end()) {
            log_.warning("image: cannot load \"" + *background + "\" (" + IMG_GetError() +
                         "); drawing a placeholder");
            failed_.push_back(*background);
        }
    }
    const bool placeholder = background && !image;
    const int width = image ? image->w : placeholder ? placeholder_side : 1;
    const int height = image ? image->h : placeholder ? placeholder_side : 1;
    SurfaceHandle canvas(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, drawing_format(renderer_)));
    if (!canvas) return;
    SoftwareRenderer painter(SDL_CreateSoftwareRenderer(canvas.get()));
    if (!painter) return;
    constexpr theme::Rgba clear = theme::clear_color;
    SDL_SetRenderDrawColor(painter.get(), clear.r, clear.g, clear.b, 0xff);
    SDL_RenderClear(painter.get());
    if (image) {
        TextureHandle picture(SDL_CreateTextureFromSurface(painter.get(), image.get()));
        if (picture) SDL_RenderCopy(painter.get(), picture.get(), nullptr, nullptr);
    } else if (placeholder) {
        draw_checkerboard(painter.get());
    }
    SDL_SetRenderDrawBlendMode(painter.get(), SDL_BLENDMODE_BLEND);
    for (const form::Color& tint : tints) {
        SDL_SetRenderDrawColor(painter.get(), tint.r, tint.g, tint.b, tint.a);
        SDL_RenderFillRect(painter.get(), nullptr);
    }
    SDL_RenderPresent(painter.get());
    painter.reset();

    texture_.reset(SDL_CreateTextureFromSurface(renderer_, canvas.get()));
    if (!texture_) return;
    // Opaque: copied over whatever was there, with no blending per pixel.
    SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
    width_ = width;
    height_ = height;
}

Backdrop::Drawn Backdrop::draw(ImDrawList& list, const std::optional<std::string>& background,
                               const std::vector<form::Color>& tints, float width, float height) {
    if (!background && tints.empty()) return {};
    const bool anew = !composed_ || background != background_ || tints != tints_;
    if (anew) compose(background, tints);
    if (!texture_) return {anew, false};
    const float image_w = static_cast<float>(width_);
    const float image_h = static_cast<float>(height_);
    const float scale = std::max(width / image_w, height / std::max(image_h, 1.0f));
    SDL_SetTextureScaleMode(texture_.get(),
                            scale >= sharp_from_scale ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // Cropped to the window's aspect, centred.
    const float keep_w = std::min(1.0f, width / (image_w * scale));
    const float keep_h = std::min(1.0f, height / (image_h * scale));
    ImVec2 uv_min((1 - keep_w) / 2, (1 - keep_h) / 2);
    ImVec2 uv_max(1 - uv_min.x, 1 - uv_min.y);
    list.AddImage(texture_.get(), ImVec2(0, 0), ImVec2(width, height), uv_min, uv_max);
    const float whole = std::round(scale);
    const bool exact = whole >= 1 && image_w * whole == width && image_h * whole == height;
    return {anew, true, exact ? static_cast<int>(whole) : 0, texture_.get()};
}

}  // namespace vellmora::window
