// The trace's output: one compact JSON object per line, flushed at once so a
// reader sees each engine operation as it happens.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "log_level.h"
#include "start_record.h"

namespace vellmora::trace {

// Insertion order keeps "op" first, which makes traces readable by eye.
using Json = nlohmann::ordered_json;

class TraceWriter {
public:
    explicit TraceWriter(std::ostream& out) : out_(out) {}

    // Writes {"op": op, ...fields}.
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
