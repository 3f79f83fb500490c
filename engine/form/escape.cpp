/*
 * One pass copies every byte and prefixes the special ones, so `a;b` becomes `a\;b`, and escaping
 * that again gives `a\\\;b`.
 */
#include <string>
#include <string_view>

#include "form/form.h"

namespace vellmora::form {

std::string escape(std::string_view text) {
    std::string out;
    // Headroom of an eighth; denser input just makes the string grow.
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        switch (c) {
            case '\\':
            case '[':
            case ']':
            case ';':
            case ',':
            case '$':
                out += '\\';
                break;
            default:
                break;
        }
        out += c;
    }
    return out;
}

}  // namespace vellmora::form
