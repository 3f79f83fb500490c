// Input scripts: JSON lines of menu input, in the shapes of
// docs/trace-host.md, read the same way by every host that replays them.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "vellmora/menu_api.h"
#include "window_offer.h"

namespace vellmora {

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

struct NumberedLine {
    std::uint64_t number = 0;  // 1-based, blank lines counted
    InputLine line;
};

// The lines of a script one at a time, blank ones skipped, so a host can act
// on each before the next is read.
class InputLineReader {
public:
    explicit InputLineReader(std::istream& in) : in_(in) {}
    // Nothing at the end of the script.
    std::optional<NumberedLine> next();

private:
    std::istream& in_;
    std::uint64_t number_ = 0;
    std::string text_;
};

}  // namespace vellmora
