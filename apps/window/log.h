// The window host's log: "<level>: <text>" lines on standard error, and in a
// log file when one is named.
#pragma once

#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "log_level.h"
#include "vellmora/menu_api.h"

namespace vellmora::window {

class Log {
public:
    // A file that does not open is reported on standard error once; the log
    // then goes on to standard error alone.
    explicit Log(const std::optional<std::string>& file = std::nullopt);

    void write(LogLevel level, std::string_view text);
    void error(std::string_view text) { write(LogLevel::error, text); }
    void warning(std::string_view text) { write(LogLevel::warning, text); }
    void info(std::string_view text) { write(LogLevel::info, text); }

private:
    std::ofstream file_;
};

}  // namespace vellmora::window
