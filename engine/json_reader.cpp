#include "json_reader.h"

#include <cmath>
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

// Where the text holds a number beyond a double's range. The library's own
// lexer finds them in one pass, so no text is tokenised in a way its parser
// would not; it stops at the first token that is not JSON, which the parse
// after it refuses anyway.
std::vector<Builder::Overflow> out_of_range_numbers(std::string_view text) {
    using json = nlohmann::json;
    using Lexer = nlohmann::detail::lexer<
        json, nlohmann::detail::iterator_input_adapter<std::string_view::const_iterator>>;
    using Token = Lexer::token_type;
    Lexer lexer(nlohmann::detail::input_adapter(text.begin(), text.end()));
    std::vector<Builder::Overflow> found;
    for (Token token = lexer.scan(); token != Token::end_of_input && token != Token::parse_error;
         token = lexer.scan()) {
        if (token != Token::value_float || std::isfinite(lexer.get_number_float())) continue;
        std::string number = lexer.get_token_string();
        const std::size_t end = lexer.get_position().chars_read_total;
        if (number.size() <= end) found.push_back({end - number.size(), std::move(number)});
    }
    return found;
}

}  // namespace

std::optional<JsonValue> parse_json(std::string_view text) {
    // The parser takes a NUL byte as the end of the input, which would let
    // any text after it through; JSON never holds a raw NUL, so refuse it.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    try {
        Builder builder;
        if (nlohmann::json::sax_parse(text.begin(), text.end(), &builder)) return builder.take();
        if (!builder.overflow()) return std::nullopt;
        // A number beyond a double's range reads as null, so the value that
        // holds it reads as absent and the rest of the text still counts.
        // The parser stops at such a number: every one of them is blanked
        // out at once and the text parsed a second time, so a text full of
        // them costs two parses, not one for each.
        std::string patched(text);
        for (const auto& overflow : out_of_range_numbers(text)) {
            // Every out-of-range number is longer than "null" ("1e309" is
            // the shortest); the check also guards against a position that
            // does not point at the number.
            if (overflow.number.size() < null_text.size() ||
                text.substr(overflow.begin, overflow.number.size()) != overflow.number)
                return std::nullopt;
            std::string blank(overflow.number.size(), ' ');
            blank.replace(0, null_text.size(), null_text);
            patched.replace(overflow.begin, blank.size(), blank);
        }
        Builder again;
        if (nlohmann::json::sax_parse(patched.begin(), patched.end(), &again)) return again.take();
        return std::nullopt;
    } catch (...) {
        // Out of memory, or anything the parser throws despite the handler:
        // the caller only needs to know the text gave no value.
        return std::nullopt;
    }
}

}  // namespace vellmora
