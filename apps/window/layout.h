// Where a form lands in the window: scaled uniformly to fit, aspect kept,
// centred.
#pragma once

#include "form/form.h"
#include "vellmora/menu_api.h"

namespace vellmora::window {

// The size a form has when it names none.
inline constexpr form::Size default_form_size{10, 7.5};

// The top-left caption's text height in pixels: small, but growing with the
// window so that it stays readable on a large screen.
float caption_text_px(WindowSize window);

// The height in pixels kept free above the form for the caption: at least
// 28, more for a larger caption.
double caption_band(WindowSize window);

// The smallest window the host lets the player make: the menu's Main screen
// still draws its normal text 14 pixels high and its small text 11, and
// every screen keeps clear of the caption band.
inline constexpr WindowSize minimum_window{560, 480};

// The default text height, in form units.
inline constexpr double default_text_height = 0.4;

struct FormPlacement {
    double scale = 1;  // pixels per form unit
    double left = 0;   // the form's top-left corner, in window pixels
    double top = 0;

    double x(double units) const { return left + units * scale; }
    double y(double units) const { return top + units * scale; }
    double length(double units) const { return units * scale; }
};

// The form fits between the caption band at the top and an equal band at the
// bottom. A form without a usable size is placed as if it had the default one; a
// window without pixels still gives a positive scale, so nothing divides by
// zero further on.
FormPlacement place_form(std::optional<form::Size> size, WindowSize window);

}  // namespace vellmora::window
