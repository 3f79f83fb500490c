// The rich-text reader. Its tags only change how text looks; anything it does
// not know is dropped whole, so text from the configuration can never grow
// into a control or a submission.
#include "form/rich_text.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "form/values.h"

namespace vellmora::form {

namespace {

// The open styles. Closing tags need not match the order of opening, so each
// closing tag removes the newest open tag of its own kind wherever it sits.
class Style {
public:
    void open_size(TextSize size) { sizes_.push_back(size); }
    void close_size(TextSize size) { erase_last(sizes_, size); }
    void open_bold() { ++bold_; }
    void close_bold() {
        if (bold_ > 0) --bold_;
    }
    void open_color(Color color) { colors_.push_back(color); }
    void close_color() {
        if (!colors_.empty()) colors_.pop_back();
    }

    Span span() const {
        Span s;
        s.bold = bold_ > 0;
        if (!sizes_.empty()) s.size = sizes_.back();
        if (!colors_.empty()) s.color = colors_.back();
        return s;
    }

private:
    template <typename T>
    static void erase_last(std::vector<T>& stack, const T& value) {
        const auto it = std::find(stack.rbegin(), stack.rend(), value);
        if (it != stack.rend()) stack.erase(std::next(it).base());
    }

    int bold_ = 0;
    std::vector<TextSize> sizes_;
    std::vector<Color> colors_;
};

class Reader {
public:
    explicit Reader(std::string_view markup) : markup_(markup) { out_.lines.emplace_back(); }

    RichText run() {
        std::size_t pos = 0;
        while (pos < markup_.size()) {
            const char c = markup_[pos];
            if (c == '\n') {
                new_line();
                ++pos;
            } else if (c == '<') {
                pos = tag(pos);
            } else if (c == '\\' && pos + 1 < markup_.size()) {
                // A line feed stays a line break even when escaped: a span
                // holds one line of text and nothing else.
                if (markup_[pos + 1] != '\n') add(markup_[pos + 1]);
                pos += markup_[pos + 1] == '\n' ? 1 : 2;
            } else {
                // A trailing backslash escapes nothing and is shown as it is.
                add(c);
                ++pos;
            }
        }
        return std::move(out_);
    }

private:
    // `open` is a '<'; returns where reading goes on. A tag ends at the first
    // '>'; one that meets a line feed or the end first is unclosed and is
    // dropped up to there.
    std::size_t tag(std::size_t open) {
        std::size_t close = open + 1;
        while (close < markup_.size() && markup_[close] != '>' && markup_[close] != '\n') ++close;
        if (close >= markup_.size() || markup_[close] != '>') return close;
        apply(markup_.substr(open + 1, close - open - 1));
        return close + 1;
    }

    void apply(std::string_view tag) {
        constexpr std::string_view kColor = "color=";
        constexpr std::string_view kAlign = "align=";
        if (tag == "b") {
            style_.open_bold();
        } else if (tag == "/b") {
            style_.close_bold();
        } else if (tag == "big") {
            style_.open_size(TextSize::large);
        } else if (tag == "/big") {
            style_.close_size(TextSize::large);
        } else if (tag == "small") {
            style_.open_size(TextSize::small);
        } else if (tag == "/small") {
            style_.close_size(TextSize::small);
        } else if (tag.starts_with(kColor)) {
            if (const auto color = read_color(tag.substr(kColor.size()))) style_.open_color(*color);
        } else if (tag == "/color") {
            style_.close_color();
        } else if (tag.starts_with(kAlign)) {
            const std::string_view value = tag.substr(kAlign.size());
            if (value == "left") align_ = Align::left;
            if (value == "center") align_ = Align::center;
            if (value == "right") align_ = Align::right;
            out_.lines.back().align = align_;
        } else if (tag == "middle") {
            out_.middle = true;
        }
    }

    void add(char c) {
        std::vector<Span>& spans = out_.lines.back().spans;
        Span style = style_.span();
        if (spans.empty() || spans.back().bold != style.bold || spans.back().size != style.size ||
            spans.back().color != style.color) {
            spans.push_back(std::move(style));
        }
        spans.back().text += c;
    }

    void new_line() {
        out_.lines.emplace_back();
        out_.lines.back().align = align_;
    }

    std::string_view markup_;
    RichText out_;
    Style style_;
    Align align_ = Align::left;
};

}  // namespace

RichText parse_rich_text(std::string_view markup) { return Reader(markup).run(); }

}  // namespace vellmora::form
