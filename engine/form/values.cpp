/*
 * Turns the text of a number or a colour into a value, or into nothing when any part of it does
 * not fit. Both readers judge the whole text, without trimming or partial results, and keep no
 * state between calls.
 */
#include "form/values.h"

#include <charconv>
#include <cmath>

namespace vellmora::form {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Both digits must be hex: 'f' and '0' give 15 * 16 + 0 = 240.
std::optional<unsigned char> hex_byte(char high, char low) {
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    const int h = nibble(high);
    const int l = nibble(low);
    if (h < 0 || l < 0) return std::nullopt;
    return static_cast<unsigned char>(h * 16 + l);
}

}  // namespace

std::optional<double> read_number(std::string_view text) {
    // from_chars alone would also take "inf", "nan" and hex-free exponents in
    // some modes; the shape check keeps the accepted language to plain decimals.
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    std::size_t digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    }
    // "-." has no digit and "1.5x" stops before its end, so both are refused.
    if (digits == 0 || i != text.size()) return std::nullopt;

    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // A well-shaped run of digits can still be too large for a double.
    if (ec != std::errc{} || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<Color> read_color(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    // Alpha starts at 255 and keeps that value when the text has only six digits.
    unsigned char channels[4] = {0, 0, 0, 255};
    // The length check above allows three or four whole pairs, so neither index runs out of range.
    for (std::size_t c = 0; 1 + 2 * c < text.size(); ++c) {
        const auto byte = hex_byte(text[1 + 2 * c], text[2 + 2 * c]);
        if (!byte) return std::nullopt;
        channels[c] = *byte;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace vellmora::form
