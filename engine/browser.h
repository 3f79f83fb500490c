// Opening the system web browser.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellmora {

// Starts the system's opener (`xdg-open`, found on the PATH) without a
// shell, with `url` as its one argument, and reaps the child. Returns a clear
// message, which never holds the address, when no opener could be started
// or the address was refused (it holds a NUL byte or starts with '-').
std::optional<std::string> open_in_browser(std::string_view url);

}  // namespace vellmora
