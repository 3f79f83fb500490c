// Turning a decoded JSON value back into JSON, for the hosts that show or
// write the values the menu hands them.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <variant>

#include "vellmora/menu_api.h"

namespace vellmora {

// Into either of the library's JSON types (member order as the value keeps it).
template <class Json = nlohmann::json>
Json to_nlohmann(const JsonValue& value) {
    return std::visit(
        [](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, JsonArray>) {
                auto out = Json::array();
                for (const auto& element : v) out.push_back(to_nlohmann<Json>(element));
                return out;
            } else if constexpr (std::is_same_v<T, JsonObject>) {
                auto out = Json::object();
                for (const auto& [name, member] : v) out[name] = to_nlohmann<Json>(member);
                return out;
            } else {
                return v;
            }
        },
        value.value);
}

// The value as compact JSON text; a text comes out quoted.
std::string json_text(const JsonValue& value);

// A text as it is, any other value as its JSON text.
std::string shown_text(const JsonValue& value);

}  // namespace vellmora
