// The runner the host harnesses start their hosts through.
#include "child_process.h"

#include <gtest/gtest.h>

namespace vellmora::testing {
namespace {

TEST(ChildProcess, GivesTheInputAndCollectsBothOutputsAndTheStatus) {
    // The shell command uses each channel differently: cat copies the input to standard output,
    // echo writes to standard error, and 3 is a status no default would give.
    auto run = run_child({{"/bin/sh", "-c", "cat; echo oops >&2; exit 3"}, {}, "typed\n", {}});
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.stdout_text, "typed\n");
    EXPECT_EQ(run.stderr_text, "oops\n");
}

TEST(ChildProcess, GetsOnlyTheEnvironmentItIsGiven) {
    // env prints its whole environment, so the exact match proves that nothing of the test's own
    // came through.
    auto run = run_child({{"/usr/bin/env"}, std::vector<std::string>{"ONLY=this"}, {}, {}});
    EXPECT_EQ(run.stdout_text, "ONLY=this\n");
}

TEST(ChildProcess, IsKilledPastItsTimeLimit) {
    ChildRequest request{{"/bin/sleep", "30"}, {}, {}, {}};
    request.limit = std::chrono::milliseconds(100);
    const auto began = std::chrono::steady_clock::now();
    auto run = run_child(request);
    EXPECT_TRUE(run.timed_out);
    EXPECT_EQ(run.status, 128 + 9);
    // Far below the 30 seconds of sleep, so the child was killed and not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
}

TEST(ChildProcess, ThatCannotStartThrows) {
    EXPECT_THROW(run_child({{"/nonexistent/program"}, {}, {}, {}}), std::runtime_error);
}

}  // namespace
}  // namespace vellmora::testing
