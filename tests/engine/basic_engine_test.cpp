// What BasicEngine does on its own: the handlers, leaving, and the start
// record's life across starts of the menu.
#include "basic_engine.h"

#include <gtest/gtest.h>

#include "fake_engine.h"

namespace vellmora::testing {
namespace {

// Each test gets a new host, so handlers and record values do not carry over from one test to the
// next.
class BasicEngineTest : public ::testing::Test {
protected:
    FakeEngine host;
};

TEST_F(BasicEngineTest, CallsWithoutHandlersDoNothing) {
    host.submit({});
    host.raise_event("quit");
    EXPECT_EQ(host.leaving(), BasicEngine::Leaving::no);
}

TEST_F(BasicEngineTest, HandlerMayReplaceItselfWhileRunning) {
    int first = 0, second = 0;
    // The inner call replaces the handler while its body is still running, so the engine must keep
    // the running one alive until it returns. The first submit reaches the old handler and the
    // second only the new one, leaving both counts at 1.
    host.set_button_handler([&](const Submission&) {
        ++first;
        host.set_button_handler([&](const Submission&) { ++second; });
    });
    host.submit({});
    host.submit({});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(BasicEngineTest, EventHandlerGetsTheName) {
    std::string seen;
    host.set_event_handler([&](std::string_view event) { seen = event; });
    host.raise_event("quit");
    EXPECT_EQ(seen, "quit");
}

TEST_F(BasicEngineTest, BeginStartDropsHandlersLeavingAndReconnectMark) {
    int calls = 0;
    host.set_button_handler([&](const Submission&) { ++calls; });
    host.set_event_handler([&](std::string_view) { ++calls; });
    // Mark and request are both set so that the test can tell a cleared mark from a record that
    // was wiped as a whole.
    host.record_set_reconnect_mark(true);
    host.record_set_reconnect_request(true);
    host.start_game();
    // Shows that leaving really was set; otherwise the later check for no would prove nothing.
    ASSERT_EQ(host.leaving(), BasicEngine::Leaving::start);

    host.begin_start();
    host.submit({});
    host.raise_event("x");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(host.leaving(), BasicEngine::Leaving::no);
    EXPECT_FALSE(host.record().reconnect_mark);
    EXPECT_TRUE(host.record().reconnect_request) << "only the mark lasts a single start";
}

}  // namespace
}  // namespace vellmora::testing
