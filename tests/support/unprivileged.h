// Root writes through file permissions, so a test of what a refused write
// does would prove nothing as root. This runs such a step without that right.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vellmora::testing {

// Runs `step` in a child process that has dropped to the unprivileged user
// and group 65534 when the test runs as root (directly otherwise), and gives
// back the text it returned. Nothing when the child could not drop root or
// did not finish.
std::optional<std::string> run_unprivileged(const std::function<std::string()>& step);

}  // namespace vellmora::testing
