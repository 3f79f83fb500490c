#include "layout.h"

#include <algorithm>

namespace vellmora::window {

FormPlacement place_form(std::optional<form::Size> size, WindowSize window) {
    form::Size form = size.value_or(default_form_size);
    if (!(form.w > 0) || !(form.h > 0)) form = default_form_size;
    const double width = std::max(window.width, 1);
    const double height = std::max(window.height, 1);
    // Keep the form clear of the top-left caption, and as far from the bottom
    // so that it stays centred; a window too small for that gets no band.
    const double band = height >= 8 * caption_band ? caption_band : 0;
    const double room = height - 2 * band;
    const double scale = std::min(width / form.w, room / form.h);
    return {scale, (width - form.w * scale) / 2, band + (room - form.h * scale) / 2};
}

}  // namespace vellmora::window
