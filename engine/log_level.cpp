/*
 * Gives the text name of a log level as a static string, with "info" standing in for a value that
 * matches no case.
 */
#include "log_level.h"

namespace vellmora {

const char* log_level_name(LogLevel level) {
    switch (level) {
        case LogLevel::error:
            return "error";
        case LogLevel::warning:
            return "warning";
        case LogLevel::action:
            return "action";
        case LogLevel::info:
            return "info";
        case LogLevel::verbose:
            return "verbose";
    }
    return "info";
}

}  // namespace vellmora
