// Runs the built trace host as a child process and reads back its lines, for
// any test that drives the menu through the host.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "test_files.h"

namespace vellmora::testing {

struct TraceRun {
    int status = -1;         // the exit status; 128 + N when killed by signal N
    bool timed_out = false;  // killed after a minute; the calling test has failed
    std::string stderr_text;
    std::string stdout_text;
    std::vector<nlohmann::json> lines;  // stdout, one parsed object per line
};

// Runs the host with `args` (no shell in between), `stdin_text` as its whole
// standard input, and `workdir` as its working folder (the test's own when
// empty). A stdout line that is not JSON, or a host that has not ended
// after a minute, fails the calling test.
TraceRun run_trace(std::vector<std::string> args, std::string stdin_text,
                   const std::filesystem::path& workdir = {});

// The built host.
std::filesystem::path trace_binary();

// The "op" of every line, in order.
std::vector<std::string> ops(const std::vector<nlohmann::json>& lines);

// The first line with this op, or null JSON when there is none.
nlohmann::json find(const std::vector<nlohmann::json>& lines, std::string_view op);

// Every line with this op, in order.
std::vector<nlohmann::json> find_all(const std::vector<nlohmann::json>& lines, std::string_view op);

}  // namespace vellmora::testing
