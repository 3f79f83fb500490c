#include "layout.h"

#include <algorithm>

namespace vellmora::window {

FormPlacement place_form(std::optional<form::Size> size, WindowSize window) {
    form::Size form = size.value_or(default_form_size);
    if (!(form.w > 0) || !(form.h > 0)) form = default_form_size;
    double width = std::max(window.width, 1);
    double height = std::max(window.height, 1);
    double scale = std::min(width / form.w, height / form.h);
    return {scale, (width - form.w * scale) / 2, (height - form.h * scale) / 2};
}

}  // namespace vellmora::window
