/*
 * Turns each message into a single escaped line, then sends the same line to standard error and,
 * if one was opened, to the log file.
 */
#include "log.h"

#include <iostream>

namespace vellmora::window {
namespace {

void append_hex(std::string& out, unsigned char byte) {
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    // The high four bits give the first digit and the low four the second: 0x1b becomes \x1b.
    out += digits[byte >> 4];
    out += digits[byte & 0x0f];
}

}  // namespace

std::string escape_log_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            append_hex(out, byte);
        } else if (byte == 0xc2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // A C1 control is 0xc2 followed by 0x80 to 0x9f, so 0xc2 0x85 comes out as \xc2\x85.
            // The ++i below consumes the second byte, which would otherwise be copied raw on the
            // next pass. Other UTF-8 sequences fall through unchanged.
            append_hex(out, byte);
            append_hex(out, static_cast<unsigned char>(text[++i]));
        } else {
            out += text[i];
        }
    }
    return out;
}

Log::Log(const std::optional<std::string>& file) {
    if (!file) return;
    file_.open(*file, std::ios::out | std::ios::app);
    if (!file_) std::cerr << "warning: cannot open the log file " << *file << "\n";
}

void Log::write(LogLevel level, std::string_view text) {
    std::string line = std::string(log_level_name(level)) + ": " + escape_log_text(text) + "\n";
    std::cerr << line << std::flush;
    // Flushing after each line keeps it even if the process dies right after.
    if (file_.is_open()) file_ << line << std::flush;
}

}  // namespace vellmora::window
