#include "log.h"

#include <iostream>

namespace vellmora::window {

Log::Log(const std::optional<std::string>& file) {
    if (!file) return;
    file_.open(*file, std::ios::out | std::ios::app);
    if (!file_) std::cerr << "warning: cannot open the log file " << *file << "\n";
}

void Log::write(LogLevel level, std::string_view text) {
    std::string line = std::string(log_level_name(level)) + ": " + std::string(text) + "\n";
    std::cerr << line << std::flush;
    if (file_.is_open()) file_ << line << std::flush;
}

}  // namespace vellmora::window
