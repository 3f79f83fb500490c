// The trace host's command line.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "basic_engine.h"
#include "window_offer.h"

namespace vellmora::trace {

// One --set or --unset, kept in command-line order so the last one for a key
// wins.
struct SettingOption {
    std::string key;
    std::optional<std::string> value;  // nothing: --unset
};

struct TraceOptions {
    std::vector<SettingOption> settings;
    HostConfig config;
    WindowOffer window;
    std::optional<std::string> error_message;
    bool reconnect_request = false;
};

// The run ends before anything starts: help asked for, or a bad command line.
struct OptionsExit {
    int status = 0;
    std::string text;  // for standard output when status is 0, else one line for standard error
};

std::variant<TraceOptions, OptionsExit> parse_options(int argc, const char* const* argv);

}  // namespace vellmora::trace
