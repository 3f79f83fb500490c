// The window host's command line refuses what it cannot use, before
// anything starts, in one line naming the program.
#include <gtest/gtest.h>

#include "host_harness.h"

namespace vellmora::testing {
namespace {

struct BadArgsCase {
    std::string name;
    std::vector<std::string> args;
    std::string says;  // part of the one error line
};

std::ostream& operator<<(std::ostream& out, const BadArgsCase& c) { return out << c.name; }

class BadWindowCommandLine : public ::testing::TestWithParam<BadArgsCase> {};

TEST_P(BadWindowCommandLine, StopsWithOneErrorLineAndStatusTwo) {
    HostRun run = run_host(GetParam().args);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.stderr_text.starts_with("vellmora-menu: ")) << run.stderr_text;
    EXPECT_EQ(run.stderr_text.find('\n'), run.stderr_text.size() - 1) << run.stderr_text;
    EXPECT_NE(run.stderr_text.find(GetParam().says), std::string::npos) << run.stderr_text;
}

const std::string size_rule = "takes W,H with two whole numbers from 1 to 16384";

INSTANTIATE_TEST_SUITE_P(
    Args, BadWindowCommandLine,
    ::testing::Values(
        // A window needs room to draw in, unlike the size a window reports.
        BadArgsCase{"size_zero", {"--size", "0,0"}, size_rule},
        BadArgsCase{"size_negative", {"--size", "-800,600"}, size_rule},
        BadArgsCase{"size_past_int", {"--size", "4294967297,600"}, size_rule},
        BadArgsCase{"size_too_large", {"--size", "16385,600"}, size_rule},
        BadArgsCase{"size_one_number", {"--size", "800"}, size_rule},
        BadArgsCase{"set_without_key", {"--set", "=x"}, "takes KEY=VALUE"},
        BadArgsCase{"set_without_equals", {"--set", "x"}, "takes KEY=VALUE"},
        BadArgsCase{"unknown_option", {"--bogus"}, "--bogus"},
        BadArgsCase{"script_without_screenshot", {"--script", "/dev/null"}, "--screenshot"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vellmora::testing
