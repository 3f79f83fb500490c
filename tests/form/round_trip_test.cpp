// Whatever text the menu escapes and puts into a form must come back from the
// parser byte for byte, in every place of every element that carries text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "form/form.h"
#include "printers.h"

namespace vellmora::testing {
namespace {

using namespace form;

using namespace std::string_literals;

// The list is built on the first call, so it doesn't depend on the order in which globals are
// initialised. It mixes form separators, whole elements, text that already looks escaped,
// rich-text tags, line ends, and bytes that are no valid UTF-8. The s suffix is needed for the
// entries with a nul, which would otherwise end there.
const std::vector<std::string>& nasty_texts() {
    static const std::vector<std::string> texts = {
        ""s,
        "Emberfall"s,
        "\\"s,
        "trailing backslash\\"s,
        "\\\\"s,
        "[x]"s,
        "]["s,
        "a;b;c"s,
        "a,b,c"s,
        "$HOME $(rm -rf /)"s,
        "label[0,0;1,1;injected]"s,
        "button[0,0;1,1;play;Play]"s,
        "]button[0,0;1,1;play;Play]"s,
        "\\]\\;\\,\\$\\["s,
        "<b>bold</b><color=#ff0000>x</color>"s,
        "< > <<>>"s,
        "line one\nline two\n"s,
        "\r\n\t "s,
        "  leading and trailing  "s,
        "Ünïcödé ✓ 火 🔥"s,
        "nul\0inside"s,
        "\0"s,
        "\xff\xfe\x80 not utf-8"s,
        "every \\ [ ] ; , $ < > \n together"s,
    };
    return texts;
}

// One place where an element carries text: how to build a form around the
// escaped text, and where the parsed element shows it.
struct TextSlot {
    std::string name;
    // Receives text that is already escaped and must insert it as it stands; escaping it again
    // here would change what comes back.
    std::function<std::string(const std::string&)> form;
    // Returns the member that should equal the text from before escaping.
    std::function<std::string(const Element&)> read;
};

// The fallback matches none of the nasty texts, so a lost name fails the comparison. An empty name
// has to come back as present and empty.
std::string name_of(const Element& e) { return e.name.value_or("<no name>"); }

class EscapedTextParsesBackUnchanged : public ::testing::TestWithParam<TextSlot> {};

TEST_P(EscapedTextParsesBackUnchanged, InEveryNastyText) {
    const TextSlot& slot = GetParam();
    for (const std::string& text : nasty_texts()) {
        // PrintToString writes control bytes as escapes, so the trace tells which text failed even
        // when it holds a nul or line feeds.
        SCOPED_TRACE(::testing::PrintToString(text));
        const Form form = parse(slot.form(escape(text)));
        EXPECT_TRUE(form.errors.empty()) << ::testing::PrintToString(form.errors);
        // Text that breaks out of its place shows up here: "]button[0,0;1,1;play;Play]" would end
        // its element early and begin another. The assertion also guards the index below, and a
        // failure ends the test for this slot without trying the texts that follow.
        ASSERT_EQ(form.elements.size(), 1u);
        EXPECT_EQ(slot.read(form.elements[0]), text);
    }
}

// Fields and passwords keep their caption in label, while buttons and checkboxes keep theirs in
// text, so each slot has to name the right reader.
const auto text_of = [](const Element& e) { return e.text; };
const auto label_of = [](const Element& e) { return e.label; };

// Slots differ in what follows the text: some put it right before the closing bracket, others
// before a semicolon. Both matter for the entry with a trailing backslash, which could swallow the
// very next character. The rich_text slot expects its tags back unread, since the form parser
// keeps markup as plain text.
INSTANTIATE_TEST_SUITE_P(
    Slots, EscapedTextParsesBackUnchanged,
    ::testing::Values(
        TextSlot{"label_text", [](const std::string& t) { return "label[0,0;1,1;" + t + "]"; },
                 text_of},
        TextSlot{"large_label_text",
                 [](const std::string& t) { return "label[0,0;1,1;" + t + ";large]"; }, text_of},
        TextSlot{"field_text",
                 [](const std::string& t) { return "field[0,0;1,1;name;Caption;" + t + "]"; },
                 text_of},
        TextSlot{"field_caption",
                 [](const std::string& t) { return "field[0,0;1,1;name;" + t + ";start]"; },
                 label_of},
        TextSlot{"field_name",
                 [](const std::string& t) { return "field[0,0;1,1;" + t + ";Caption;start]"; },
                 name_of},
        TextSlot{"password_caption",
                 [](const std::string& t) { return "password[0,0;1,1;password;" + t + "]"; },
                 label_of},
        TextSlot{"button_label",
                 [](const std::string& t) { return "button[0,0;1,1;play;" + t + "]"; }, text_of},
        TextSlot{"button_name",
                 [](const std::string& t) { return "button[0,0;1,1;" + t + ";Play;primary]"; },
                 name_of},
        TextSlot{"text_box_text",
                 [](const std::string& t) { return "text_box[0,0;1,1;" + t + "]"; }, text_of},
        TextSlot{"checkbox_label",
                 [](const std::string& t) { return "checkbox[0,0;1,1;look;" + t + ";true]"; },
                 text_of},
        TextSlot{"image_path", [](const std::string& t) { return "image[0,0;1,1;" + t + "]"; },
                 text_of},
        TextSlot{"rich_text_markup",
                 [](const std::string& t) { return "rich_text[0,0;1,1;title;" + t + "]"; },
                 text_of}),
    [](const ::testing::TestParamInfo<TextSlot>& info) { return info.param.name; });

// Focus is not an element, so it gets its own check of the same property.
TEST(EscapedFocusNameParsesBackUnchanged, InEveryNastyText) {
    for (const std::string& text : nasty_texts()) {
        SCOPED_TRACE(::testing::PrintToString(text));
        // The forced flag follows the name, so a semicolon in the name that was taken for a
        // separator would disturb the flag, the name or both.
        const Form form = parse("focus[" + escape(text) + ";forced]");
        EXPECT_TRUE(form.errors.empty()) << ::testing::PrintToString(form.errors);
        // Stops before focus is dereferenced when the parser found none.
        ASSERT_TRUE(form.focus.has_value());
        EXPECT_EQ(form.focus->name, text);
        EXPECT_TRUE(form.focus->forced);
    }
}

}  // namespace
}  // namespace vellmora::testing
