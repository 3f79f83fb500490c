// The store finds a key's line by matching the key where the line starts,
// without parsing the whole line; that match must agree with the parse.
#include "settings/settings_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vellmora::testing {
namespace {

class SettingLineKey : public ::testing::TestWithParam<std::string> {};

TEST_P(SettingLineKey, MatchesExactlyTheKeyTheLineParsesTo) {
    // The line is followed by another, as in a file, and a match must not
    // reach into it.
    const std::string text = GetParam() + "\nnext = line\n";
    const std::string_view line = std::string_view(text).substr(0, GetParam().size());
    const auto setting = settings_line::parse(line);
    ASSERT_TRUE(setting.has_value());
    for (const std::string key :
         {"a", "ab", "a b", "a  b", "b", "abc", "a\tb", "next", "k.1", "x"}) {
        ASSERT_TRUE(settings_line::is_key_form(key));
        EXPECT_EQ(settings_line::has_key(text, 0, key), setting->key == key)
            << "key '" << key << "'";
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, SettingLineKey,
                         ::testing::Values("a = 1", "a=1", "  a\t=  1", "a\r= 1", "ab = 1",
                                           "a b = 1", "a  b=1", "a\tb = 1", "abc = a = b",
                                           "a =", "a=", "b = a", "x = ab = 1", "k.1 = \"q\"",
                                           " \t a b \t = 1 \r", "a = 1\r"));

}  // namespace
}  // namespace vellmora::testing
