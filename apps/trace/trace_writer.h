// The trace's output: one compact JSON object per line, flushed at once so a
// reader sees each engine operation as it happens.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "log_level.h"
#include "start_record.h"

namespace vellmora::trace {

// Insertion order keeps "op" first, which makes traces readable by eye.
using Json = nlohmann::ordered_json;

// A line that could not be written: the reader would get a trace cut short
// that looks finished, so the run ends here (see main).
class TraceOutputError : public std::runtime_error {
public:
    explicit TraceOutputError(int err);
};

class TraceWriter {
public:
    explicit TraceWriter(std::ostream& out) : out_(out) {}

    // Writes {"op": op, ...fields}; throws TraceOutputError when the line
    // does not reach the output.
    void write(std::string_view op, const Json& fields = Json::object());

private:
    std::ostream& out_;
};

// The password as the trace shows it: its length in bytes and its SHA-256,
// never its text; null when there is none.
Json password_json(std::string_view password);
Json password_json(const std::optional<std::string>& password);

// The start record as the `start` and `end` lines carry it.
Json record_json(const StartRecord& record);

const char* kind_name(StartKind kind);
const char* account_rule_name(AccountRule rule);

}  // namespace vellmora::trace
