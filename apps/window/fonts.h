// The window's fonts: DejaVu Sans and DejaVu Sans Bold, with every other
// installed font that fontconfig sorts after them standing in, character by
// character, for what they lack. ImGui draws only what its atlas holds, and
// the atlas must be complete before a frame begins, so the atlas holds just
// the characters in use (noted as texts reach the screen). Each of the last
// few scales has an atlas and a texture of its own: a new scale rasterises
// only itself, and one seen a moment ago costs nothing. A scale holds only
// the sizes and styles asked for by the frames drawn at it (when new, those
// of the frame before); one asked for later joins at the next prepare.
#pragma once

#include <SDL.h>
#include <imgui.h>

#include <array>
#include <bitset>
#include <memory>
#include <string_view>
#include <vector>

#include "font_faces.h"
#include "log.h"

namespace vellmora::window {

struct FontconfigSession;

enum class FontSize { small, normal, large, big };

// How much larger than the default text each size draws.
float size_factor(FontSize size);

class Fonts {
public:
    // Looks the fonts up once; when none is found ImGui's own font stands in,
    // with one log line. With a renderer, each atlas is made a texture of it
    // and its pixels are then freed; without one (tests), the pixels stay.
    explicit Fonts(Log& log, SDL_Renderer* renderer = nullptr);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Characters that are about to be drawn. Cheap for characters already
    // noted; a character past U+FFFF, which this build of ImGui cannot hold,
    // draws as the replacement character.
    void note(std::string_view utf8);

    // Before ImGui::NewFrame: ImGui's atlas is the one for `normal_px`, and
    // holds every noted character (typed and pasted ones included) at its
    // sizes, and the caption's font at `caption_px`. True when an atlas was
    // rasterised: its new texture may have an old one's address.
    bool prepare(float normal_px, float caption_px = 17);

    // A font of the size `prepare` was last given. One not yet rasterised at
    // this scale is asked for, and joins it at the next `prepare`; until then
    // a built font of the nearest size (drawn at the pixel size the caller
    // gives) stands in, so what is returned is never null once prepared.
    ImFont* get(FontSize size, bool bold = false) const;
    // Whether `get` would return the font itself, not a stand-in.
    bool built(FontSize size, bool bold = false) const;
    float normal_px() const;
    // The pixel height `get(size)` is rasterised at.
    float px(FontSize size) const;
    // The window's corner caption, rasterised at its own size.
    ImFont* caption() const;

    // True when some installed font drew the character: it was in use at the
    // last `prepare` and is not the replacement box.
    bool draws(char32_t character) const;

private:
    struct Rasterised;
    static const char* clipboard_text(void* self);
    void note(char32_t character);
    void build(Rasterised& rasterised);
    void make_texture(Rasterised& rasterised);

    Log& log_;
    SDL_Renderer* renderer_;
    ImFontAtlas* own_atlas_;  // the context's, handed back before it goes
    std::unique_ptr<FontconfigSession> fontconfig_;
    std::unique_ptr<FontFaces> faces_;  // regular, bold
    std::bitset<0x10000> in_use_;
    bool grown_ = true;
    std::vector<std::unique_ptr<Rasterised>> sizes_;  // the most recently used first
    std::bitset<0x10000> drawn_;
    // The (size, style) fonts asked for since the last prepare, by the frame
    // just drawn: a scale rasterised anew starts with those.
    mutable std::bitset<8> asked_;
    const char* (*next_clipboard_text_)(void*) = nullptr;
    void* next_clipboard_data_ = nullptr;
};

}  // namespace vellmora::window
