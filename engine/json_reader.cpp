#include "json_reader.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace vellmora {
namespace {

// Builds JsonValue directly from parser events, so no intermediate
// nlohmann::json tree is made and nesting is bounded before anything deep is
// allocated. Open containers live on an explicit stack, never on the call
// stack.
class Builder {
public:
    using json = nlohmann::json;

    bool null() { return put(JsonValue{nullptr}); }
    bool boolean(bool b) { return put(JsonValue{b}); }
    bool number_integer(json::number_integer_t n) { return put(JsonValue{static_cast<double>(n)}); }
    bool number_unsigned(json::number_unsigned_t n) {
        return put(JsonValue{static_cast<double>(n)});
    }
    bool number_float(json::number_float_t n, const json::string_t&) { return put(JsonValue{n}); }
    bool string(json::string_t& s) { return put(JsonValue{std::move(s)}); }
    bool binary(json::binary_t&) { return false; }  // not produced by JSON text

    bool start_object(std::size_t) { return open(JsonValue{JsonObject{}}); }
    bool key(json::string_t& k) {
        stack_.back().key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(JsonValue{JsonArray{}}); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& error) {
        // The position is just past the number, whose text is the token.
        if (error.id == number_overflow_id && token.size() <= position)
            overflow_ = Overflow{position - token.size(), token};
        return false;
    }

    // Where the parse stopped at a number too large for a double.
    struct Overflow {
        std::size_t begin;
        std::string number;
    };
    std::optional<Overflow> overflow() const { return overflow_; }

    std::optional<JsonValue> take() {
        if (!stack_.empty() || !root_) return std::nullopt;
        return std::move(root_);
    }

private:
    struct Open {
        JsonValue value;
        std::string key;  // the member name waiting for its value, in an object
    };

    bool open(JsonValue container) {
        if (stack_.size() >= static_cast<std::size_t>(max_json_depth)) return false;
        // Built in place: a temporary Open trips GCC's maybe-uninitialised
        // analysis of the variant when optimised.
        stack_.emplace_back();
        stack_.back().value = std::move(container);
        return true;
    }

    bool close() {
        JsonValue done = std::move(stack_.back().value);
        stack_.pop_back();
        return put(std::move(done));
    }

    bool put(JsonValue v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return true;
        }
        Open& top = stack_.back();
        if (auto* array = std::get_if<JsonArray>(&top.value.value)) {
            array->push_back(std::move(v));
        } else {
            // A repeated member name: the last one wins, as most readers do.
            std::get<JsonObject>(top.value.value)
                .insert_or_assign(std::move(top.key), std::move(v));
        }
        return true;
    }

    static constexpr int number_overflow_id = 406;

    std::vector<Open> stack_;
    std::optional<JsonValue> root_;
    std::optional<Overflow> overflow_;
};

constexpr std::string_view null_text = "null";

}  // namespace

std::optional<JsonValue> parse_json(std::string_view text) {
    // The parser takes a NUL byte as the end of the input, which would let
    // any text after it through; JSON never holds a raw NUL, so refuse it.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    try {
        // A number beyond a double's range reads as null, so the value that
        // holds it reads as absent and the rest of the text still counts. The
        // parser stops at such a number, so each one costs a fresh parse with
        // that number blanked out; any other error ends the reading.
        // The cost grows with the number of such numbers times the length
        // of the text, which only a file full of them makes large.
        std::optional<std::string> patched;
        std::string_view input = text;
        while (true) {
            Builder builder;
            if (nlohmann::json::sax_parse(input.begin(), input.end(), &builder))
                return builder.take();
            const auto overflow = builder.overflow();
            // Every out-of-range number is longer than "null" ("1e309" is
            // the shortest); the check also guards against a position that
            // does not point at the number.
            if (!overflow || overflow->number.size() < null_text.size() ||
                input.substr(overflow->begin, overflow->number.size()) != overflow->number)
                return std::nullopt;
            if (!patched) patched.emplace(text);
            std::string blank(overflow->number.size(), ' ');
            blank.replace(0, null_text.size(), null_text);
            patched->replace(overflow->begin, blank.size(), blank);
            input = *patched;
        }
    } catch (...) {
        // Out of memory, or anything the parser throws despite the handler:
        // the caller only needs to know the text gave no value.
        return std::nullopt;
    }
}

}  // namespace vellmora
