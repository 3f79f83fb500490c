#include "layout.h"

#include <algorithm>
#include <cmath>

namespace vellmora::window {

float caption_text_px(WindowSize window) {
    const float shorter = static_cast<float>(std::min(window.width, window.height));
    return std::clamp(std::round(shorter / 44.0f), 12.0f, 32.0f);
}

double caption_band(WindowSize window) {
    return std::max(28.0, std::round(caption_text_px(window) * 1.65));
}

FormPlacement place_form(std::optional<form::Size> size, WindowSize window) {
    form::Size form = size.value_or(default_form_size);
    if (!(form.w > 0) || !(form.h > 0)) form = default_form_size;
    const double width = std::max(window.width, 1);
    const double height = std::max(window.height, 1);
    // Keep the form clear of the top-left caption, and as far from the bottom
    // so that it stays centred; a window too small for that gets no band.
    const double wanted = caption_band(window);
    const double band = height >= 8 * wanted ? wanted : 0;
    const double room = height - 2 * band;
    const double scale = std::min(width / form.w, room / form.h);
    return {scale, (width - form.w * scale) / 2, band + (room - form.h * scale) / 2};
}

}  // namespace vellmora::window
