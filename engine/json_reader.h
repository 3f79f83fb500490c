// The engine's JSON reader.
#pragma once

#include <optional>
#include <string_view>

#include "vellmora/menu_api.h"

namespace vellmora {

// Most levels of nesting the reader takes; deeper text does not parse.
inline constexpr int max_json_depth = 256;

// The decoded value, or nothing when the text is not one JSON value (invalid
// UTF-8, trailing text and nesting deeper than max_json_depth included). A
// number too large for a double reads as null. Never throws.
std::optional<JsonValue> parse_json(std::string_view text);

}  // namespace vellmora
