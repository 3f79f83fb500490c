// The window host's log: "<level>: <text>" lines on standard error, and in a
// log file when one is named; one line per call, whatever the text holds.
#pragma once

#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "log_level.h"
#include "vellmora/menu_api.h"

namespace vellmora::window {

// `text` with its control characters written as escapes (`\n`, `\r`, `\t`,
// else `\xHH`, the C1 controls by their two UTF-8 bytes), so that a text from
// outside can neither split a log line nor send a terminal its escapes.
std::string escape_log_text(std::string_view text);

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
