/*
 * Runs the trace host through run_child and turns its standard output into JSON objects, which
 * ops, find and find_all then search by their "op" key. A timeout or a bad line is recorded as a
 * non-fatal failure, so the caller still gets the status, the raw text and the lines that did
 * parse.
 */
#include "trace_harness.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>

#include "child_process.h"

namespace vellmora::testing {
std::filesystem::path trace_binary() { return VELLMORA_TRACE_BINARY; }

TraceRun run_trace(std::vector<std::string> args, std::string stdin_text,
                   const std::filesystem::path& workdir) {
    ChildRequest request;
    request.argv.push_back(trace_binary().string());
    request.argv.insert(request.argv.end(), args.begin(), args.end());
    request.stdin_text = std::move(stdin_text);
    request.workdir = workdir;
    ChildRun child = run_child(request);

    TraceRun run;
    run.status = child.status;
    run.timed_out = child.timed_out;
    run.stdout_text = std::move(child.stdout_text);
    run.stderr_text = std::move(child.stderr_text);
    if (run.timed_out) ADD_FAILURE() << "the trace host did not end in time";

    // The stream works on a copy, so stdout_text stays complete for the caller, including lines
    // rejected below.
    std::istringstream lines(run.stdout_text);
    std::string line;
    while (std::getline(lines, line)) {
        auto parsed = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
        // Valid JSON such as 42 is refused too, because value() in the lookups below throws on
        // anything but an object.
        if (parsed.is_discarded() || !parsed.is_object()) {
            ADD_FAILURE() << "the trace wrote a line that is not a JSON object: " << line;
            continue;
        }
        run.lines.push_back(std::move(parsed));
    }
    return run;
}

std::vector<std::string> ops(const std::vector<nlohmann::json>& lines) {
    std::vector<std::string> out;
    // A line without "op" still takes a place, so positions here match those in lines.
    for (const auto& line : lines) out.push_back(line.value("op", std::string("<no op>")));
    return out;
}

nlohmann::json find(const std::vector<nlohmann::json>& lines, std::string_view op) {
    for (const auto& line : lines)
        if (line.value("op", std::string()) == op) return line;
    return nullptr;
}

std::vector<nlohmann::json> find_all(const std::vector<nlohmann::json>& lines,
                                     std::string_view op) {
    std::vector<nlohmann::json> out;
    for (const auto& line : lines)
        if (line.value("op", std::string()) == op) out.push_back(line);
    return out;
}

}  // namespace vellmora::testing
