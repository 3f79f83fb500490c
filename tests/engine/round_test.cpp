// The engine's round, as both hosts run it.
#include "round.h"

#include <gtest/gtest.h>

#include "fake_engine.h"

namespace vellmora::testing {
namespace {

// Drives a Round against a FakeEngine and a real menu module, and records what the Round tells its
// host. RecordingHost turns the callbacks into a list of short words, so a test can compare their
// order as a whole. The fixture points main_menu_script at the test menu; a test then calls start,
// submits what the menu should ask for, and may end the game. What the menu itself saw comes back
// through keys in the settings store.
class RecordingHost : public RoundHost {
public:
    std::vector<std::string> calls;
    void starting() override { calls.push_back("starting"); }
    void menu_opened(const std::string&) override { calls.push_back("opened"); }
    void menu_failed(const MenuModule::Failure& failure) override {
        calls.push_back("failed: " + failure.reason);
    }
    void menu_called() override { calls.push_back("called"); }
    void menu_closed() override { calls.push_back("closed"); }
    void game_started() override { calls.push_back("game"); }
};

class RoundTest : public ::testing::Test {
protected:
    RoundTest() { settings_.set("main_menu_script", TEST_ROUND_MENU); }
    // A submission with the single field "do", no enter mark and leave unset.
    Submission asking(const std::string& action) { return {{{"do", action}}, std::nullopt, false}; }

    FakeEngine engine_;
    // References into engine_, so engine_ has to be declared before them. round_ comes last
    // because it is built from all the others, and it is destroyed first.
    SettingsStore& settings_ = engine_.store;
    StartRecord& record_ = engine_.start_record;
    RecordingHost host_;
    Round round_{engine_, settings_, record_, host_};
};

TEST_F(RoundTest, RunsTheMenuAndActsOnWhatEachCallAsked) {
    round_.start();
    EXPECT_TRUE(round_.running());
    round_.submit(asking("nothing"));
    EXPECT_TRUE(round_.running());
    round_.submit(asking("start"));
    EXPECT_FALSE(round_.running());
    // "called" appears three times: once for the start and once for each of the two submissions.
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"starting", "opened", "called", "called",
                                                     "called", "game"}));
}

TEST_F(RoundTest, AnUnloadedMenuKeepsNoHandlerToCall) {
    round_.start();
    round_.submit(asking("close"));
    EXPECT_FALSE(round_.running());
    EXPECT_EQ(host_.calls.back(), "closed");
    // The handler's code went with the module; calling it would jump into
    // unmapped memory.
    settings_.remove("handled");
    // Goes to the engine directly, past round_, which is no longer running. A handler left behind
    // would set "handled" again.
    engine_.submit(asking("close"));
    EXPECT_EQ(settings_.get("handled"), std::nullopt);
}

TEST_F(RoundTest, AGameEndsWithBothItsErrorAndItsReconnectRequestBeforeTheNextStart) {
    round_.start();
    round_.submit(asking("start"));
    // Set by hand so that the check below can show it was cleared.
    record_.reconnect_mark = true;
    // Ending the game runs the menu again, and that run has to see both values.
    round_.end_game("Kicked.", true);
    EXPECT_TRUE(round_.running());
    EXPECT_EQ(settings_.get("seen_error"), "Kicked.");
    EXPECT_EQ(settings_.get("seen_reconnect"), "true");
    EXPECT_FALSE(record_.reconnect_mark);
    EXPECT_EQ(settings_.get("loads"), "||");

    round_.submit(asking("start"));
    // The second game ends without either, so nothing may be left over from the first.
    round_.end_game(std::nullopt, false);
    EXPECT_EQ(settings_.get("seen_error"), "<none>");
    EXPECT_EQ(settings_.get("seen_reconnect"), "false");
}

TEST_F(RoundTest, AMenuThatCannotRunIsTheHostsToReport) {
    // Replaces the path set by the fixture before the round first reads it.
    settings_.set("main_menu_script", "");
    round_.start();
    EXPECT_FALSE(round_.running());
    EXPECT_EQ(host_.calls,
              (std::vector<std::string>{"starting", "failed: main_menu_script is empty"}));
    round_.submit(asking("close"));
    // Still the two calls from start: a submission to a round that is not running reaches no
    // callback.
    EXPECT_EQ(host_.calls.size(), 2u);
}

}  // namespace
}  // namespace vellmora::testing
