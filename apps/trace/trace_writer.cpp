/*
 * Formats and writes trace lines, and gives the start record and the password the JSON shapes that
 * the engine and the session share. Each line is built whole, written and flushed, so a failure
 * surfaces at the line that caused it. In record_json, missing values become null instead of being
 * left out, so every record has the same keys in the same order.
 */
#include "trace_writer.h"

#include <openssl/evp.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "json_writer.h"

namespace vellmora::trace {

// An err of 0 gives the plain message; another value adds the system's text for it.
TraceOutputError::TraceOutputError(int err)
    : std::runtime_error(std::string("cannot write the trace") +
                         (err != 0 ? std::string(": ") + std::strerror(err) : std::string())) {}

void TraceWriter::write(std::string_view op, const Json& fields) {
    Json line = Json::object();
    line["op"] = std::string(op);
    // Fields keep their given order after "op". A field that was itself called "op" would replace
    // the first value.
    for (const auto& [key, value] : fields.items()) line[key] = value;
    // A menu may hand us bytes that are not UTF-8; replacing them keeps the
    // line valid JSON instead of aborting the run.
    const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
    // Streams do not clear errno, so without this a value left by some earlier call could be
    // reported as the cause.
    errno = 0;
    out_ << text << std::flush;
    // The flush has already pushed the bytes out, so the stream state covers this line too and not
    // just its buffering.
    if (!out_) throw TraceOutputError(errno);
}

namespace {

// The buffer has room for the largest digest; SHA-256 sets size to 32, which gives 64 hex digits.
std::string sha256_hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        // High half first: the byte 0xa7 becomes "a" and then "7".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0x0f];
    }
    return out;
}

Json optional_text(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json(nullptr);
}

Json optional_value(const std::optional<JsonValue>& value) {
    return value ? to_nlohmann<Json>(*value) : Json(nullptr);
}

}  // namespace

Json password_json(std::string_view password) {
    return Json{{"length", password.size()}, {"sha256", sha256_hex(password)}};
}

Json password_json(const std::optional<std::string>& password) {
    if (!password) return nullptr;
    // The explicit string_view selects the hashing overload; a plain std::string converts to both
    // parameter types and would be ambiguous. An empty password still gets length 0 and a hash,
    // unlike a missing one, which is null.
    return password_json(std::string_view(*password));
}

Json record_json(const StartRecord& record) {
    Json out = Json::object();
    out["kind"] = record.kind ? Json(kind_name(*record.kind)) : Json(nullptr);
    out["player_name"] = optional_text(record.player_name);
    out["password"] = password_json(record.password);
    out["address"] = optional_value(record.address);
    out["port"] = optional_value(record.port);
    // "No local world" is the only value the menu can write here, and null
    // says exactly that; the record_write line shows that it was written.
    out["local_world"] = nullptr;
    out["account_rule"] =
        record.account_rule ? Json(account_rule_name(*record.account_rule)) : Json(nullptr);
    out["error_message"] = optional_text(record.error_message);
    out["reconnect_request"] = record.reconnect_request;
    out["reconnect_mark"] = record.reconnect_mark;
    return out;
}

// The names appear in record_write lines and in whole records alike. A value with no case falls
// through to "unknown".
const char* kind_name(StartKind kind) {
    switch (kind) {
        case StartKind::join_remote:
            return "join_remote";
    }
    return "unknown";
}

const char* account_rule_name(AccountRule rule) {
    switch (rule) {
        case AccountRule::login_only:
            return "login_only";
    }
    return "unknown";
}

}  // namespace vellmora::trace
