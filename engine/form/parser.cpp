// The form parser. One forward pass, no recursion and no backtracking beyond
// the current element, so every input ends in linear time. Each malformed
// element costs one message and the reading picks up again at the next place
// where an element can start, so one typo never hides the rest of a screen.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "form/form.h"
#include "form/values.h"

namespace vellmora::form {

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool is_meta(char c) {
    return c == '\\' || c == '[' || c == ']' || c == ';' || c == ',' || c == '$';
}

// A character that may be part of a word standing before '['. Type names are
// narrower ([a-z_]), but reading the wider word lets "Label[...]" be reported
// as one unknown element instead of as stray text.
bool is_word(char c) { return !is_space(c) && !is_meta(c); }

using Arg = std::vector<std::string>;  // the comma-separated parts of one argument

// Messages name what the author wrote only when it is short, printable and
// plain, so a binary or enormous input cannot flood a log line.
std::string quoted(std::string_view word) {
    const bool plain =
        !word.empty() && word.size() <= 40 && std::all_of(word.begin(), word.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_' || c == '-' || c == '.' || c == '#';
        });
    return plain ? " '" + std::string(word) + "'" : std::string();
}

// Reads the arguments of one element and checks them, keeping only the first
// problem: one clear message per element is worth more than a cascade.
class Args {
public:
    explicit Args(const std::vector<Arg>& args) : args_(args) {}

    const std::optional<std::string>& error() const { return error_; }

    std::size_t count() const { return args_.size(); }

    Rect rect(std::size_t place, std::size_t size) {
        const auto [x, y] = pair(place, "X,Y");
        const auto [w, h] = pair(size, "W,H");
        return Rect{x, y, w, h};
    }

    std::pair<double, double> pair(std::size_t i, std::string_view what) {
        const Arg& arg = args_[i];
        if (arg.size() != 2) {
            fail(std::string(what) + " is not two numbers");
            return {0, 0};
        }
        const auto a = read_number(arg[0]);
        const auto b = read_number(arg[1]);
        if (!a || !b) {
            fail(std::string(what) + " has a number that does not read" +
                 quoted(!a ? arg[0] : arg[1]));
            return {0, 0};
        }
        return {*a, *b};
    }

    std::string text(std::size_t i, std::string_view what) {
        const Arg& arg = args_[i];
        if (arg.size() != 1) {
            fail(std::string(what) + " holds an unescaped ','");
            return {};
        }
        return arg[0];
    }

    Color color(std::size_t i) {
        const auto c = arg_size(i) == 1 ? read_color(args_[i][0]) : std::nullopt;
        if (!c) fail("COLOR is not #RRGGBB or #RRGGBBAA");
        return c.value_or(Color{});
    }

    bool boolean(std::size_t i, std::string_view what) {
        const std::string value = text(i, what);
        if (value == "true") return true;
        if (value != "false") fail(std::string(what) + " is not true or false");
        return false;
    }

    // The flags of an optional last argument; empty parts are no flags, so
    // "a,,b" and a trailing ";" are harmless.
    std::vector<std::string> options(std::size_t i, std::initializer_list<std::string_view> known) {
        std::vector<std::string> flags;
        if (i >= args_.size()) return flags;
        for (const std::string& flag : args_[i]) {
            if (flag.empty()) continue;
            if (std::find(known.begin(), known.end(), flag) == known.end()) {
                fail("unknown option" + quoted(flag));
            } else {
                flags.push_back(flag);
            }
        }
        return flags;
    }

private:
    std::size_t arg_size(std::size_t i) const { return args_[i].size(); }

    void fail(std::string message) {
        if (!error_) error_ = std::move(message);
    }

    const std::vector<Arg>& args_;
    std::optional<std::string> error_;
};

bool has(const std::vector<std::string>& flags, std::string_view flag) {
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

// Turns checked arguments into the form's content. Each returns the problem,
// if any; the form is changed only when there is none.
using Build = std::optional<std::string> (*)(Args&, Form&);

struct Shape {
    std::string_view type;
    std::size_t min_args;
    std::size_t max_args;
    Build build;
};

std::optional<std::string> commit(Args& a, Form& form, Element element) {
    if (a.error()) return a.error();
    form.elements.push_back(std::move(element));
    return std::nullopt;
}

Element at(ElementType type, Args& a) {
    Element e;
    e.type = type;
    e.rect = a.rect(0, 1);
    return e;
}

constexpr std::array<Shape, 12> kShapes{{
    {"size", 1, 1,
     [](Args& a, Form& form) -> std::optional<std::string> {
         const auto [w, h] = a.pair(0, "W,H");
         if (a.error()) return a.error();
         form.size = Size{w, h};
         return std::nullopt;
     }},
    {"focus", 1, 2,
     [](Args& a, Form& form) -> std::optional<std::string> {
         Focus focus;
         focus.name = a.text(0, "NAME");
         focus.forced = has(a.options(1, {"forced"}), "forced");
         if (a.error()) return a.error();
         form.focus = std::move(focus);
         return std::nullopt;
     }},
    {"tint", 1, 1,
     [](Args& a, Form& form) {
         Element e;
         e.type = ElementType::tint;
         e.color = a.color(0);
         return commit(a, form, std::move(e));
     }},
    {"image", 3, 3,
     [](Args& a, Form& form) {
         Element e = at(ElementType::image, a);
         e.text = a.text(2, "PATH");
         return commit(a, form, std::move(e));
     }},
    {"rich_text", 4, 4,
     [](Args& a, Form& form) {
         Element e = at(ElementType::rich_text, a);
         e.name = a.text(2, "NAME");
         e.text = a.text(3, "MARKUP");
         return commit(a, form, std::move(e));
     }},
    {"label", 3, 4,
     [](Args& a, Form& form) {
         Element e = at(ElementType::label, a);
         e.text = a.text(2, "TEXT");
         e.large = has(a.options(3, {"large"}), "large");
         return commit(a, form, std::move(e));
     }},
    {"field", 5, 6,
     [](Args& a, Form& form) {
         Element e = at(ElementType::field, a);
         e.name = a.text(2, "NAME");
         e.label = a.text(3, "CAPTION");
         e.text = a.text(4, "TEXT");
         e.enter_keeps_open = has(a.options(5, {"keep_open"}), "keep_open");
         return commit(a, form, std::move(e));
     }},
    {"password", 4, 5,
     [](Args& a, Form& form) {
         // No TEXT argument at all: a password field can only ever start empty,
         // so no form text can carry a password back onto the screen.
         Element e = at(ElementType::password, a);
         e.name = a.text(2, "NAME");
         e.label = a.text(3, "CAPTION");
         e.enter_keeps_open = has(a.options(4, {"keep_open"}), "keep_open");
         return commit(a, form, std::move(e));
     }},
    {"button", 4, 5,
     [](Args& a, Form& form) {
         Element e = at(ElementType::button, a);
         e.name = a.text(2, "NAME");
         e.text = a.text(3, "LABEL");
         e.primary = has(a.options(4, {"primary"}), "primary");
         return commit(a, form, std::move(e));
     }},
    {"text_box", 3, 3,
     [](Args& a, Form& form) {
         Element e = at(ElementType::text_box, a);
         e.text = a.text(2, "TEXT");
         e.read_only = true;
         return commit(a, form, std::move(e));
     }},
    {"panel", 3, 3,
     [](Args& a, Form& form) {
         Element e = at(ElementType::panel, a);
         e.color = a.color(2);
         return commit(a, form, std::move(e));
     }},
    {"checkbox", 5, 5,
     [](Args& a, Form& form) {
         Element e = at(ElementType::checkbox, a);
         e.name = a.text(2, "NAME");
         e.text = a.text(3, "LABEL");
         e.checked = a.boolean(4, "CHECKED");
         return commit(a, form, std::move(e));
     }},
}};

const Shape* find_shape(std::string_view type) {
    for (const Shape& shape : kShapes) {
        if (shape.type == type) return &shape;
    }
    return nullptr;
}

std::string arg_count_message(const Shape& shape, std::size_t got) {
    std::string expected = std::to_string(shape.min_args);
    if (shape.max_args != shape.min_args) expected += " or " + std::to_string(shape.max_args);
    return "expected " + expected + " argument" + (shape.max_args == 1 ? "" : "s") + ", got " +
           std::to_string(got);
}

// Remembers where the current run of word characters began, so that a '['
// can be traced back to the type name in front of it.
class WordTracker {
public:
    void see(char c, std::size_t at) {
        if (!is_word(c)) {
            start_ = none;
        } else if (start_ == none) {
            start_ = at;
        }
    }
    void reset() { start_ = none; }
    std::optional<std::size_t> start() const {
        return start_ == none ? std::nullopt : std::optional<std::size_t>(start_);
    }

private:
    // A plain sentinel rather than an optional member: GCC's flow analysis
    // reports the optional's payload as maybe uninitialised once inlined.
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t start_ = none;
};

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    Form run() {
        std::size_t pos = 0;
        while (true) {
            while (pos < text_.size() && is_space(text_[pos])) ++pos;
            if (pos >= text_.size()) break;
            std::size_t type_end = pos;
            while (type_end < text_.size() && is_word(text_[type_end])) ++type_end;
            if (type_end > pos && type_end < text_.size() && text_[type_end] == '[') {
                pos = element(pos, type_end);
            } else {
                pos = skip_stray(pos);
            }
        }
        return std::move(form_);
    }

private:
    struct Scan {
        std::vector<Arg> args{Arg{std::string()}};
        std::size_t next = 0;
        std::optional<std::string> problem;
    };

    // `open` is the '[' after the type name; returns where reading goes on.
    std::size_t element(std::size_t type_start, std::size_t open) {
        const std::string_view type = text_.substr(type_start, open - type_start);
        const Scan scan = scan_args(open);
        const Shape* shape = find_shape(type);
        if (!shape) {
            fail(type_start, "unknown element type" + quoted(type));
        } else if (scan.problem) {
            fail(type_start, std::string(type) + ": " + *scan.problem);
        } else if (scan.args.size() < shape->min_args || scan.args.size() > shape->max_args) {
            fail(type_start,
                 std::string(type) + ": " + arg_count_message(*shape, scan.args.size()));
        } else {
            Args args(scan.args);
            if (auto problem = shape->build(args, form_)) {
                fail(type_start, std::string(type) + ": " + *problem);
            }
        }
        return scan.next;
    }

    Scan scan_args(std::size_t open) {
        Scan scan;
        const auto note = [&scan](std::string problem) {
            if (!scan.problem) scan.problem = std::move(problem);
        };
        WordTracker word;
        std::size_t pos = open + 1;
        while (pos < text_.size()) {
            const char c = text_[pos];
            if (c == '\\') {
                if (pos + 1 >= text_.size()) break;
                scan.args.back().back() += text_[pos + 1];
                word.reset();
                pos += 2;
                continue;
            }
            if (c == ']') {
                scan.next = pos + 1;
                return scan;
            }
            if (c == '[') {
                // Most likely the author forgot this element's ']' and the
                // next element begins here; reading on from its name keeps it.
                if (word.start() && find_shape(text_.substr(*word.start(), pos - *word.start()))) {
                    note("missing ']'");
                    scan.next = *word.start();
                    return scan;
                }
                note("unescaped '['");
            } else if (c == ';') {
                scan.args.emplace_back(1);
            } else if (c == ',') {
                scan.args.back().emplace_back();
            } else if (c == '$') {
                note("unescaped '$'");
            } else {
                scan.args.back().back() += c;
            }
            word.see(c, pos);
            ++pos;
        }
        note("missing ']'");
        scan.next = text_.size();
        return scan;
    }

    // Text where an element should start but none does. It is skipped up to
    // and including the next ']', or up to the next word that is followed by
    // '[', whichever comes first: the first ends a broken element, the second
    // starts a new one.
    std::size_t skip_stray(std::size_t start) {
        std::size_t token_end = start;
        while (token_end < text_.size() && is_word(text_[token_end])) ++token_end;
        if (token_end > start && find_shape(text_.substr(start, token_end - start))) {
            fail(start, std::string(text_.substr(start, token_end - start)) + ": missing '['");
        } else {
            fail(start, "text that is not an element");
        }

        WordTracker word;
        std::size_t pos = start;
        while (pos < text_.size()) {
            const char c = text_[pos];
            if (c == '\\') {
                word.reset();
                pos += 2;
                continue;
            }
            if (c == ']') return pos + 1;
            if (c == '[' && word.start() && *word.start() > start) return *word.start();
            word.see(c, pos);
            ++pos;
        }
        return text_.size();
    }

    void fail(std::size_t at, std::string message) {
        form_.errors.push_back(message + " (at byte " + std::to_string(at) + ")");
    }

    std::string_view text_;
    Form form_;
};

}  // namespace

Form parse(std::string_view text) { return Reader(text).run(); }

}  // namespace vellmora::form
