// The command-line values both hosts read as text.
#include "option_text.h"

#include <gtest/gtest.h>

namespace vellmora::testing {
namespace {

// Checks the helpers that turn command-line text into values: window sizes, key and value pairs,
// and the one-line error text. Sizes go through a table in which an empty optional means read_size
// must refuse the text; the smallest number allowed is part of each case. The other tests are
// plain calls with the expected result beside them.
struct SizeCase {
    std::string text;
    int least;
    std::optional<WindowSize> size;
};

// Prints the lower bound along with the text, because "0,0" is in the table twice: read with a
// bound of 0, refused with a bound of 1.
std::ostream& operator<<(std::ostream& out, const SizeCase& c) {
    return out << '"' << c.text << "\" from " << c.least;
}

class SizeText : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeText, IsReadWholeOrNotAtAll) {
    const SizeCase& c = GetParam();
    auto size = read_size(c.text, c.least);
    // Both must be present or both absent, which makes the two dereferences of c.size below valid.
    ASSERT_EQ(size.has_value(), c.size.has_value());
    if (size) {
        EXPECT_EQ(size->width, c.size->width);
        EXPECT_EQ(size->height, c.size->height);
    }
}

// 2147483647 is the largest 32-bit int and must still be read. 4294967297 is 2^32 + 1, which would
// turn into a plausible 1 if it were cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeText,
    ::testing::Values(SizeCase{"800,600", 1, WindowSize{800, 600}},
                      SizeCase{"0,0", 0, WindowSize{0, 0}}, SizeCase{"0,0", 1, std::nullopt},
                      SizeCase{"-800,600", 0, std::nullopt},
                      SizeCase{"2147483647,1", 0, WindowSize{2147483647, 1}},
                      // Past int: refused, not cut to some other number.
                      SizeCase{"2147483648,1", 0, std::nullopt},
                      SizeCase{"4294967297,600", 0, std::nullopt}, SizeCase{"800", 0, std::nullopt},
                      SizeCase{"800,600,2", 0, std::nullopt}, SizeCase{"800,", 0, std::nullopt},
                      SizeCase{",600", 0, std::nullopt}, SizeCase{"+800,600", 0, std::nullopt},
                      SizeCase{" 800,600", 0, std::nullopt}, SizeCase{"800.0,600", 0, std::nullopt},
                      SizeCase{"wide,tall", 0, std::nullopt}));

TEST(SizeText, HasAnUpperBoundWhenAsked) {
    // The upper bound is inclusive: 16384 passes and 16385 does not.
    EXPECT_TRUE(read_size("16384,1", 1, 16384));
    EXPECT_FALSE(read_size("16385,1", 1, 16384));
    EXPECT_EQ(size_rule(1, 16384), "takes W,H with two whole numbers from 1 to 16384");
}

TEST(KeyValueText, SplitsAtTheFirstEqualsAndNeedsAKey) {
    // Only the first equals sign separates, so a value may contain more of them. An empty value is
    // allowed, an empty key is not.
    auto set = read_key_value("a=b=c");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->key, "a");
    EXPECT_EQ(set->value, "b=c");
    auto empty = read_key_value("a=");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->value, "");
    EXPECT_FALSE(read_key_value("=b"));
    EXPECT_FALSE(read_key_value("ab"));
}

TEST(CommandLineError, IsOneLineNamingTheProgram) {
    // The inner line feed becomes a space and the last one is dropped.
    EXPECT_EQ(command_line_error("prog", "--size: bad\nsee --help\n"),
              "prog: --size: bad see --help");
}

}  // namespace
}  // namespace vellmora::testing
