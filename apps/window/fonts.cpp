#include "fonts.h"

#include <fontconfig/fontconfig.h>
#include <imgui_freetype.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "sdl_handles.h"

namespace vellmora::window {

// Nothing else in the host uses fontconfig, so its caches go with the fonts.
struct FontconfigSession {
    bool ok = FcInit() == FcTrue;
    FontconfigSession() = default;
    ~FontconfigSession() {
        if (ok) FcFini();
    }
    FontconfigSession(const FontconfigSession&) = delete;
    FontconfigSession& operator=(const FontconfigSession&) = delete;
};

namespace {

constexpr std::array sizes{FontSize::small, FontSize::normal, FontSize::large, FontSize::big};
constexpr std::size_t styles = 2;  // regular, bold

std::size_t slot(FontSize size, bool bold) {
    return static_cast<std::size_t>(size) + (bold ? sizes.size() : 0);
}

// Scales this close to one already rasterised draw with it, scaled at draw
// time: a window being dragged larger would otherwise rasterise at every
// pixel.
constexpr float size_tolerance = 0.04f;

// Enough for switching between a few screens of different scales without
// rasterising again; an atlas of very many characters keeps only one.
constexpr std::size_t cached_sizes = 3;
constexpr std::size_t many_characters = 4000;

// Always in use: what ImGui draws of its own (the password mask, the
// ellipsis) and the box for a character no font holds.
constexpr char32_t always[] = {0x2022, 0x2026, 0xFFFD};

std::vector<ImWchar> ranges_of(const std::vector<ImWchar>& characters) {
    std::vector<ImWchar> ranges;
    for (std::size_t i = 0; i < characters.size();) {
        std::size_t j = i;
        while (j + 1 < characters.size() && characters[j + 1] == characters[j] + 1) ++j;
        ranges.push_back(characters[i]);
        ranges.push_back(characters[j]);
        i = j + 1;
    }
    ranges.push_back(0);
    return ranges;
}

// The outline of each box rect, in whichever pixels the atlas was built in.
void draw_boxes(ImFontAtlas& atlas, const std::vector<int>& boxes) {
    for (int id : boxes) {
        const ImFontAtlasCustomRect* rect = atlas.GetCustomRectByIndex(id);
        if (rect == nullptr || !rect->IsPacked()) continue;
        const int line = std::max(1, rect->Width / 8);
        for (int y = 0; y < rect->Height; ++y) {
            for (int x = 0; x < rect->Width; ++x) {
                const bool edge =
                    x < line || y < line || x >= rect->Width - line || y >= rect->Height - line;
                const std::size_t at = static_cast<std::size_t>(rect->Y + y) * atlas.TexWidth +
                                       static_cast<std::size_t>(rect->X + x);
                if (atlas.TexPixelsRGBA32 != nullptr)
                    atlas.TexPixelsRGBA32[at] = edge ? IM_COL32_WHITE : 0;
                else if (atlas.TexPixelsAlpha8 != nullptr)
                    atlas.TexPixelsAlpha8[at] = edge ? 0xFF : 0;
            }
        }
    }
}

float px_at(float normal_px, FontSize size) { return std::round(normal_px * size_factor(size)); }

}  // namespace

struct Fonts::Rasterised {
    float normal_px = 0;
    float caption_px = 0;
    // Built for fewer characters than are now in use.
    bool stale = true;
    ImFontAtlas atlas;
    std::vector<std::vector<ImWchar>> ranges;  // kept alive for the atlas
    TextureHandle texture;
    std::array<ImFont*, sizes.size() * styles> fonts{};  // null where not built
    std::bitset<sizes.size() * styles> wanted;
    ImFont* caption = nullptr;
};

float size_factor(FontSize size) {
    switch (size) {
        case FontSize::small:
            return 0.8f;
        case FontSize::normal:
            return 1.0f;
        case FontSize::large:
            return 1.15f;
        case FontSize::big:
            return 1.5f;
    }
    return 1.0f;
}

Fonts::Fonts(Log& log, SDL_Renderer* renderer)
    : log_(log),
      renderer_(renderer),
      own_atlas_(ImGui::GetIO().Fonts),
      fontconfig_(std::make_unique<FontconfigSession>()) {
    if (fontconfig_->ok)
        faces_ = std::make_unique<FontFaces>(
            std::initializer_list<const char*>{"DejaVu Sans", "DejaVu Sans:bold"}, log);
    if (!faces_ || faces_->empty(0))
        log.warning("fonts: fontconfig names no font; drawing with ImGui's own font");
    for (char32_t c = 0x20; c < 0x7F; ++c) in_use_.set(c);
    for (char32_t c : always) in_use_.set(c);

    // Pasted text reaches a field without passing the host: its characters
    // are noted on the way.
    ImGuiIO& io = ImGui::GetIO();
    next_clipboard_text_ = io.GetClipboardTextFn;
    next_clipboard_data_ = io.ClipboardUserData;
    io.GetClipboardTextFn = &Fonts::clipboard_text;
    io.ClipboardUserData = this;
}

Fonts::~Fonts() {
    ImGuiIO& io = ImGui::GetIO();
    if (io.ClipboardUserData == this) {
        io.GetClipboardTextFn = next_clipboard_text_;
        io.ClipboardUserData = next_clipboard_data_;
    }
    // ImGui deletes the atlas it points to with its context; the atlases
    // point into the faces' bytes.
    io.Fonts = own_atlas_;
    if (io.FontDefault != nullptr && io.FontDefault->ContainerAtlas != own_atlas_)
        io.FontDefault = nullptr;
    sizes_.clear();
    faces_.reset();
}

const char* Fonts::clipboard_text(void* self) {
    auto* fonts = static_cast<Fonts*>(self);
    const char* text = fonts->next_clipboard_text_
                           ? fonts->next_clipboard_text_(fonts->next_clipboard_data_)
                           : nullptr;
    if (text != nullptr) fonts->note(std::string_view(text));
    return text;
}

void Fonts::note(char32_t character) {
    if (character > 0xFFFF) character = 0xFFFD;
    if (in_use_.test(character)) return;
    in_use_.set(character);
    grown_ = true;
}

void Fonts::note(std::string_view utf8) {
    const char* at = utf8.data();
    const char* end = at + utf8.size();
    while (at < end) {
        unsigned int character = 0;
        int length = ImTextCharFromUtf8(&character, at, end);
        if (length <= 0) break;
        at += length;
        // Line breaks and tabs are laid out, never drawn.
        if (character >= 0x20) note(static_cast<char32_t>(character));
    }
}

bool Fonts::prepare(float normal_px, float caption_px) {
    for (ImWchar typed : ImGui::GetIO().InputQueueCharacters) note(static_cast<char32_t>(typed));

    const float px = std::clamp(std::round(normal_px), 6.0f, 400.0f);
    const float caption = std::clamp(std::round(caption_px), 6.0f, 100.0f);
    auto near = std::find_if(sizes_.begin(), sizes_.end(), [&](const auto& cached) {
        return std::abs(cached->normal_px - px) / px < size_tolerance &&
               cached->caption_px == caption;
    });
    // New characters are rasterised at once at the scale in use; the other
    // cached scales catch up when next used.
    if (grown_) {
        for (auto& cached : sizes_) cached->stale = true;
        grown_ = false;
    }
    if (near != sizes_.end()) {
        std::rotate(sizes_.begin(), near, near + 1);
    } else {
        auto fresh = std::make_unique<Rasterised>();
        fresh->normal_px = px;
        fresh->caption_px = caption;
        sizes_.insert(sizes_.begin(), std::move(fresh));
    }
    std::size_t keep = in_use_.count() > many_characters ? 1 : cached_sizes;
    if (sizes_.size() > keep) sizes_.resize(keep);

    // The default font is always there, for ImGui's own widgets.
    const std::bitset<8> asked = asked_ | std::bitset<8>().set(slot(FontSize::normal, false));
    asked_.reset();
    Rasterised& current = *sizes_.front();
    if ((asked & ~current.wanted).any()) {
        current.wanted |= asked;
        current.stale = true;
    }
    const bool rasterise = current.stale;
    if (rasterise) build(current);
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts = &current.atlas;
    io.FontDefault = get(FontSize::normal);
    return rasterise;
}

void Fonts::build(Rasterised& rasterised) {
    ImFontAtlas& atlas = rasterised.atlas;
    rasterised.texture.reset();
    atlas.Clear();
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    // Hinted glyphs at one sample per pixel are as crisp as oversampled
    // ones and take a quarter of the room. Full hinting loses the bottom row
    // of some glyphs at some sizes (an E reads as F at 18 pixels); light
    // hinting, which snaps only vertically, keeps them whole.
    atlas.FontBuilderFlags =
        ImGuiFreeTypeBuilderFlags_LoadColor | ImGuiFreeTypeBuilderFlags_LightHinting;
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    auto& ranges = rasterised.ranges;
    ranges.clear();
    drawn_.reset();

    // Which face draws each character in use, faces in the order of their
    // first character: the main font (which holds the blank) comes first
    // and gives the line's metrics.
    std::array<std::vector<std::pair<const FontFace*, std::vector<ImWchar>>>, styles> by_face;
    for (std::size_t style = 0; style < styles; ++style) {
        if (!faces_) continue;
        for (std::size_t c = 0; c < in_use_.size(); ++c) {
            if (!in_use_.test(c)) continue;
            const FontFace* face = faces_->face_for(style, static_cast<char32_t>(c));
            if (face == nullptr) continue;
            if (style == 0) drawn_.set(c);
            auto& groups = by_face[style];
            auto group = std::find_if(groups.begin(), groups.end(),
                                      [&](const auto& g) { return g.first == face; });
            if (group == groups.end()) group = groups.insert(groups.end(), {face, {}});
            group->second.push_back(static_cast<ImWchar>(c));
        }
    }
    // Bold falls back to the regular faces when no bold one is installed.
    if (by_face[1].empty()) by_face[1] = by_face[0];
    // Without a font that holds the replacement character, ImGui would fall
    // back to "?": a box is drawn into the atlas in its place.
    const bool draw_box = !drawn_.test(0xFFFD);
    std::vector<int> boxes;
    for (std::size_t style = 0; style < styles; ++style)
        for (auto& [face, characters] : by_face[style]) ranges.push_back(ranges_of(characters));

    // One font of one style at one pixel height: the main face, with every
    // other face merged in for its characters.
    auto add = [&](std::size_t style, float px) {
        std::size_t face_range = style == 0 ? 0 : by_face[0].size();
        ImFont* font = nullptr;
        for (const auto& [face, characters] : by_face[style]) {
            ImFontConfig config;
            config.FontData = const_cast<unsigned char*>(face->data.data());
            config.FontDataSize = static_cast<int>(face->data.size());
            config.FontDataOwnedByAtlas = false;
            config.FontNo = face->index;
            config.SizePixels = px;
            config.OversampleH = 1;
            config.OversampleV = 1;
            config.PixelSnapH = true;
            config.MergeMode = font != nullptr;
            config.GlyphRanges = ranges[face_range++].data();
            ImFont* added = atlas.AddFont(&config);
            if (font == nullptr) font = added;
        }
        if (font == nullptr) {
            ImFontConfig config;
            config.SizePixels = px;
            font = atlas.AddFontDefault(&config);
        }
        if (draw_box) {
            const int width = std::max(3, static_cast<int>(std::round(px * 0.5f)));
            const int height = std::max(4, static_cast<int>(std::round(px * 0.7f)));
            boxes.push_back(atlas.AddCustomRectFontGlyph(
                font, 0xFFFD, width, height, std::round(px * 0.65f),
                ImVec2(std::round(px * 0.075f), std::round(px * 0.15f))));
        }
        return font;
    };
    rasterised.fonts.fill(nullptr);
    for (std::size_t style = 0; style < styles; ++style)
        for (FontSize size : sizes)
            if (rasterised.wanted.test(slot(size, style == 1)))
                rasterised.fonts[slot(size, style == 1)] =
                    add(style, px_at(rasterised.normal_px, size));
    rasterised.caption = add(0, rasterised.caption_px);
    atlas.Build();
    if (draw_box) draw_boxes(atlas, boxes);
    rasterised.stale = false;
    if (renderer_ != nullptr) make_texture(rasterised);
}

// As ImGui's renderer backend makes its font texture, but one per atlas; the
// backend's own is never made, so it never reads a cleared atlas.
void Fonts::make_texture(Rasterised& rasterised) {
    ImFontAtlas& atlas = rasterised.atlas;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    rasterised.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                               SDL_TEXTUREACCESS_STATIC, width, height));
    if (!rasterised.texture) {
        log_.error(std::string("fonts: cannot make the font texture: ") + SDL_GetError());
        atlas.SetTexID(nullptr);
        return;
    }
    SDL_UpdateTexture(rasterised.texture.get(), nullptr, pixels, 4 * width);
    SDL_SetTextureBlendMode(rasterised.texture.get(), SDL_BLENDMODE_BLEND);
    atlas.SetTexID(rasterised.texture.get());
    // The texture holds the pixels now; the atlas keeps only where each
    // glyph is, until it is built again.
    atlas.ClearTexData();
}

ImFont* Fonts::get(FontSize size, bool bold) const {
    asked_.set(slot(size, bold));
    if (sizes_.empty()) return nullptr;
    const auto& fonts = sizes_.front()->fonts;
    if (ImFont* font = fonts[slot(size, bold)]) return font;
    // The nearest size built, the same style first: drawn at the caller's
    // pixel size it lays out as the font asked for, only less crisp, for
    // the one frame before that font joins.
    const int wanted = static_cast<int>(size);
    for (bool style : {bold, !bold})
        for (int distance = 0; distance < static_cast<int>(sizes.size()); ++distance)
            for (int at : {wanted - distance, wanted + distance})
                if (at >= 0 && at < static_cast<int>(sizes.size()))
                    if (ImFont* font = fonts[slot(sizes[static_cast<std::size_t>(at)], style)])
                        return font;
    return fonts[slot(FontSize::normal, false)];
}

bool Fonts::built(FontSize size, bool bold) const {
    return !sizes_.empty() && sizes_.front()->fonts[slot(size, bold)] != nullptr;
}

ImFont* Fonts::caption() const { return sizes_.empty() ? nullptr : sizes_.front()->caption; }

float Fonts::normal_px() const { return sizes_.empty() ? 0 : sizes_.front()->normal_px; }

float Fonts::px(FontSize size) const { return px_at(normal_px(), size); }

bool Fonts::draws(char32_t character) const {
    return character <= 0xFFFF && character != 0xFFFD && drawn_.test(character);
}

}  // namespace vellmora::window
