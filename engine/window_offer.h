// What a host that has no window of its own says about one, changed by its
// options and by `window` input lines.
#pragma once

#include <optional>

#include "vellmora/menu_api.h"

namespace vellmora {

struct WindowOffer {
    bool offered = true;
    std::optional<WindowInfo> info = WindowInfo{WindowSize{1024, 768}};

    static WindowOffer sized(int width, int height) {
        return {true, WindowInfo{WindowSize{width, height}}};
    }
    static WindowOffer nothing() { return {true, std::nullopt}; }
    static WindowOffer without_size() { return {true, WindowInfo{std::nullopt}}; }
    static WindowOffer unavailable() { return {false, std::nullopt}; }
};

}  // namespace vellmora
