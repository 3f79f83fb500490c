// Pasted text in a one-line field keeps its words apart.
#include "one_line_paste.h"

#include <gtest/gtest.h>

namespace vellmora::window {
namespace {

TEST(OneLinePaste, MakesEachLineBreakOneSpace) {
    const std::pair<std::string, std::string> cases[] = {
        {"alice", "alice"},
        {"alice\nsmith", "alice smith"},
        {"alice\r\nsmith", "alice smith"},
        {"alice\rsmith", "alice smith"},
        {"a\n\nb", "a  b"},
        {"\r\n", " "},
        {"tab\tstays", "tab\tstays"},
        {"", ""},
    };
    for (const auto& [pasted, expected] : cases) EXPECT_EQ(one_line(pasted), expected) << pasted;
}

}  // namespace
}  // namespace vellmora::window
