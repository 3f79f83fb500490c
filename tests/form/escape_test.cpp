#include <gtest/gtest.h>

#include <string>

#include "form/form.h"

namespace vellmora::testing {
namespace {

using namespace form;

using namespace std::string_literals;

struct EscapeCase {
    std::string in;
    std::string out;
};

class EscapeProtectsExactlyTheSixMetacharacters : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeProtectsExactlyTheSixMetacharacters, Escapes) {
    EXPECT_EQ(escape(GetParam().in), GetParam().out);
}

// Escaping is not idempotent: two backslashes become four, so text must be escaped once only. The
// s suffix keeps the whole of "nul\0byte", eight characters, where a plain C string would end at
// the zero.
INSTANTIATE_TEST_SUITE_P(
    Table, EscapeProtectsExactlyTheSixMetacharacters,
    ::testing::Values(
        EscapeCase{"", ""}, EscapeCase{"plain text", "plain text"}, EscapeCase{"\\", "\\\\"},
        EscapeCase{"[", "\\["}, EscapeCase{"]", "\\]"}, EscapeCase{";", "\\;"},
        EscapeCase{",", "\\,"}, EscapeCase{"$", "\\$"},
        EscapeCase{"a[b]c;d,e$f\\g", "a\\[b\\]c\\;d\\,e\\$f\\\\g"}, EscapeCase{"\\\\", "\\\\\\\\"},
        // Everything else passes untouched, rich-text markup included.
        EscapeCase{"<b>x</b> & \"q\" 'q' # % ^ { } | ~ `", "<b>x</b> & \"q\" 'q' # % ^ { } | ~ `"},
        EscapeCase{"line\nfeed\ttab\r", "line\nfeed\ttab\r"},
        EscapeCase{"Émberfäll ✓ 火", "Émberfäll ✓ 火"}, EscapeCase{"nul\0byte"s, "nul\0byte"s},
        EscapeCase{"\xff\xfe;"s, "\xff\xfe\\;"s}));

}  // namespace
}  // namespace vellmora::testing
