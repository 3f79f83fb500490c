// A whole number in a JSON value as an int, range-checked: a plain
// conversion would cut a number past int's range to some other number.
#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace vellmora {

inline std::optional<int> json_whole_number(const nlohmann::json& value, int least) {
    if (!value.is_number_integer()) return std::nullopt;
    // Unsigned and signed storage both go through int64 for the range test.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    const auto number = value.get<std::int64_t>();
    if (number < least || number > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(number);
}

}  // namespace vellmora
