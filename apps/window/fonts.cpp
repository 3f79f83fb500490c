#include "fonts.h"

#include <fontconfig/fontconfig.h>
#include <imgui.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vellmora::window {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

std::optional<std::string> find_font(const char* name) {
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(name)));
    if (!pattern) return std::nullopt;
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match || result != FcResultMatch) return std::nullopt;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr)
        return std::nullopt;
    // ImGui stops the program on a font file it cannot read, so that is
    // found out here.
    if (access(reinterpret_cast<const char*>(file), R_OK) != 0) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(file));
}

constexpr std::array sizes{FontSize::small, FontSize::normal, FontSize::large, FontSize::big};

std::size_t slot(FontSize size, bool bold) {
    return static_cast<std::size_t>(size) + (bold ? sizes.size() : 0);
}

// Latin-1 plus the punctuation that English text uses (dashes, quotes,
// ellipsis), so texts from the configuration do not show as boxes.
const ImWchar* glyph_ranges() {
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x2027,
                                     0x2030, 0x205E, 0x20AC, 0x20AC, 0};
    return ranges;
}

}  // namespace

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

Fonts::Fonts(Log& log) {
    if (FcInit()) {
        regular_ = find_font("DejaVu Sans");
        bold_ = find_font("DejaVu Sans:bold");
    }
    if (!regular_) log.warning("fonts: DejaVu Sans not found; drawing with ImGui's own font");
    if (!bold_) log.warning("fonts: DejaVu Sans Bold not found; drawing bold as regular text");
}

// Nothing else in the host uses fontconfig, so its caches can go with us.
Fonts::~Fonts() { FcFini(); }

bool Fonts::ensure(float normal_px) {
    normal_px = std::clamp(std::round(normal_px), 8.0f, 160.0f);
    // Small changes are left to scaling at draw time; rasterising again at
    // every pixel of a window drag would only cost time.
    if (built_px_ > 0 && std::abs(normal_px - built_px_) / built_px_ < 0.04f) return false;

    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    atlas.Clear();
    for (bool bold : {false, true}) {
        const auto& file = bold && bold_ ? bold_ : regular_;
        for (FontSize size : sizes) {
            float px = std::round(normal_px * size_factor(size));
            ImFont* font = nullptr;
            if (file) {
                ImFontConfig config;
                config.OversampleH = 2;
                config.OversampleV = 1;
                font = atlas.AddFontFromFileTTF(file->c_str(), px, &config, glyph_ranges());
            }
            if (font == nullptr) {
                ImFontConfig config;
                config.SizePixels = px;
                font = atlas.AddFontDefault(&config);
            }
            fonts_[slot(size, bold)] = font;
        }
    }
    atlas.Build();
    ImGui::GetIO().FontDefault = fonts_[slot(FontSize::normal, false)];
    built_px_ = normal_px;
    return true;
}

ImFont* Fonts::get(FontSize size, bool bold) const { return fonts_[slot(size, bold)]; }

}  // namespace vellmora::window
