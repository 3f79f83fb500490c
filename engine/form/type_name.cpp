/*
 * Gives each element type its lower-case name as a string literal, so callers get a pointer that
 * stays valid and is not theirs to free.
 */
#include "form/form.h"

namespace vellmora::form {

const char* type_name(ElementType type) {
    switch (type) {
        case ElementType::tint:
            return "tint";
        case ElementType::image:
            return "image";
        case ElementType::rich_text:
            return "rich_text";
        case ElementType::label:
            return "label";
        case ElementType::field:
            return "field";
        case ElementType::password:
            return "password";
        case ElementType::button:
            return "button";
        case ElementType::text_box:
            return "text_box";
        case ElementType::checkbox:
            return "checkbox";
        case ElementType::panel:
            return "panel";
    }
    // A value that matches no case ends here, so the result is never null.
    return "unknown";
}

}  // namespace vellmora::form
