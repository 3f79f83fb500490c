// A script of menu inputs, in the same line shapes as the trace host's input
// (submit, event, game_ends), replayed before a screenshot is taken.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vellmora/menu_api.h"

namespace vellmora::window {

struct EventInput {
    std::string name;
};

struct GameEndsInput {
    std::optional<std::string> error_message;
    bool reconnect_request = false;
};

using ScriptInput = std::variant<Submission, EventInput, GameEndsInput>;

struct ScriptLine {
    int number = 0;  // 1-based, for messages
    ScriptInput input;
};

struct InputScript {
    std::vector<ScriptLine> lines;
    std::vector<std::string> errors;  // one per line that was not understood
};

// Blank lines are skipped; a line that is not one of the shapes is reported
// and left out, and the rest is still read.
InputScript read_input_script(const std::string& text);

}  // namespace vellmora::window
