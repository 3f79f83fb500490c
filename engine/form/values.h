// Readers for the plain values inside form text, shared by the form parser and
// the rich-text reader so that a colour means the same in both.
#pragma once

#include <optional>
#include <string_view>

#include "form/form.h"

namespace vellmora::form {

// A decimal number, maybe negative, maybe with a fraction ("-1.25", "3", ".5").
// No exponent, sign "+", white space, infinity or NaN: a place that does not
// read exactly is an error for the author, not a guess for the host.
std::optional<double> read_number(std::string_view text);

// "#RRGGBB" or "#RRGGBBAA", hex digits in either case.
std::optional<Color> read_color(std::string_view text);

}  // namespace vellmora::form
