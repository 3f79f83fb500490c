// Runs a built program as a child process with a time limit, for the tests
// that drive a host from outside: a hang fails the test instead of
// stopping the suite.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vellmora::testing {

struct ChildRequest {
    std::vector<std::string> argv;  // argv[0] is the program's path; no shell in between
    // The whole environment; the test's own when nothing.
    std::optional<std::vector<std::string>> env;
    std::string stdin_text;         // the child's whole standard input
    std::filesystem::path workdir;  // the test's own when empty
    std::chrono::milliseconds limit = std::chrono::seconds(60);
};

struct ChildRun {
    int status = -1;         // the exit status; 128 + N when killed by signal N
    bool timed_out = false;  // killed for going past the limit
    std::string stdout_text;
    std::string stderr_text;
};

// Throws std::runtime_error when the program cannot be started.
ChildRun run_child(const ChildRequest& request);

}  // namespace vellmora::testing
