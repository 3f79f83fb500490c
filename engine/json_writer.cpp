#include "json_writer.h"

#include <variant>

namespace vellmora {

std::string json_text(const JsonValue& value) {
    // Replacement characters rather than an exception: a text from the reader
    // is valid UTF-8, but a value built in code need not be.
    return to_nlohmann(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string shown_text(const JsonValue& value) {
    if (const auto* text = std::get_if<std::string>(&value.value)) return *text;
    return json_text(value);
}

}  // namespace vellmora
