// One line of the trace's input script, read into what it asks for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "vellmora/menu_api.h"
#include "window_offer.h"

namespace vellmora::trace {

struct SubmitInput {
    Submission submission;
};
struct EventInput {
    std::string name;
};
struct WindowInput {
    WindowOffer window;
};
struct SettingInput {
    struct Remove {};
    std::string key;
    std::variant<Remove, std::string, bool> change;
};
struct GameEndsInput {
    std::optional<std::string> error_message;
    bool reconnect_request = false;
};
// The message never quotes the line: a submitted password must not come back
// out through an error.
struct BadInput {
    std::string error;
};

using InputLine =
    std::variant<SubmitInput, EventInput, WindowInput, SettingInput, GameEndsInput, BadInput>;

// `text` is one line that is not blank.
InputLine read_input_line(std::string_view text);

// Blank lines carry nothing and are skipped.
bool is_blank(std::string_view text);

}  // namespace vellmora::trace
