// Runs the built window host as a child process, with a clean environment,
// and a private X server for the tests that need a display.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "test_files.h"

namespace vellmora::testing {

struct HostRun {
    int status = -1;  // the exit status; 128 + N when killed by signal N
    bool timed_out = false;
    std::string stdout_text;
    std::string stderr_text;
};

// DISPLAY, WAYLAND_DISPLAY, SDL_VIDEODRIVER and XDG_CONFIG_HOME are removed
// from the test's own environment; `env` then adds to it, in place of what it names. A host that
// has not ended after `limit` is killed, so a hang fails the test instead of stopping the suite.
HostRun run_host(const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env = {},
                 std::chrono::seconds limit = std::chrono::seconds(60));

std::filesystem::path host_binary();

// A private X server on a display number it chooses itself; stopped when
// destroyed.
class Xvfb {
public:
    // Nothing when Xvfb is not installed or does not start.
    static std::optional<Xvfb> start();
    Xvfb(Xvfb&& other) noexcept;
    Xvfb& operator=(Xvfb&&) = delete;
    ~Xvfb();
    const std::string& display() const { return display_; }

private:
    Xvfb(pid_t pid, std::string display) : pid_(pid), display_(std::move(display)) {}
    pid_t pid_ = -1;
    std::string display_;
};

// The log lines (without their level) that start with `prefix`, in order.
std::vector<std::string> lines_starting(const std::string& log, const std::string& prefix);

// Each text of `expected` is found in `log` after the one before it; fails
// the calling test otherwise.
void expect_in_order(const std::string& log, const std::vector<std::string>& expected);

}  // namespace vellmora::testing
