// The window's fonts: DejaVu Sans and DejaVu Sans Bold, found through
// fontconfig and rasterised at the pixel size the current scale needs, so
// text stays crisp at every window size.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "log.h"

struct ImFont;

namespace vellmora::window {

enum class FontSize { small, normal, large, big };

// How much larger than the default text each size draws.
float size_factor(FontSize size);

class Fonts {
public:
    // Looks the font files up once; a missing one is logged, and ImGui's own
    // font stands in for it.
    explicit Fonts(Log& log);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Rebuilds ImGui's font atlas when `normal_px` is far enough from the
    // size it was built for. True when it was rebuilt, so the renderer's font
    // texture must be made again.
    bool ensure(float normal_px);

    ImFont* get(FontSize size, bool bold = false) const;
    float normal_px() const { return built_px_; }

private:
    std::optional<std::string> regular_;
    std::optional<std::string> bold_;
    float built_px_ = 0;
    std::array<ImFont*, 8> fonts_{};
};

}  // namespace vellmora::window
