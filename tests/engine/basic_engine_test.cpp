// What BasicEngine does on its own: the handlers, leaving, and the start
// record's life across starts of the menu.
#include "basic_engine.h"

#include <gtest/gtest.h>

#include "fake_host.h"
#include "json_writer.h"

namespace vellmora {
namespace {

class BasicEngineTest : public ::testing::Test {
protected:
    SettingsStore settings;
    StartRecord record;
    test::FakeHost host{settings, record};
};

TEST_F(BasicEngineTest, CallsWithoutHandlersDoNothing) {
    host.submit({});
    host.raise_event("quit");
    EXPECT_EQ(host.leaving(), BasicEngine::Leaving::no);
}

TEST_F(BasicEngineTest, HandlerMayReplaceItselfWhileRunning) {
    int first = 0, second = 0;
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
    host.record_set_reconnect_mark(true);
    host.record_set_reconnect_request(true);
    host.start_game();
    ASSERT_EQ(host.leaving(), BasicEngine::Leaving::start);

    host.begin_start();
    host.submit({});
    host.raise_event("x");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(host.leaving(), BasicEngine::Leaving::no);
    EXPECT_FALSE(record.reconnect_mark);
    EXPECT_TRUE(record.reconnect_request) << "only the mark lasts a single start";
}

TEST_F(BasicEngineTest, CloseMenuLeaves) {
    host.close_menu();
    EXPECT_EQ(host.leaving(), BasicEngine::Leaving::close);
}

TEST_F(BasicEngineTest, RecordWritesReachTheRecord) {
    record.error_message = "lost connection";
    EXPECT_EQ(host.record_error_message(), "lost connection");
    host.record_clear_error_message();
    EXPECT_EQ(record.error_message, std::nullopt);

    host.record_set_kind(StartKind::join_remote);
    host.record_set_player_name("ada");
    host.record_set_password("first");
    host.record_set_password("secret");
    host.record_set_address(JsonValue{std::string("example.org")});
    host.record_set_port(JsonValue{std::string("30000")});
    host.record_set_no_local_world();
    host.record_set_account_rule(AccountRule::login_only);
    EXPECT_EQ(record.kind, StartKind::join_remote);
    EXPECT_EQ(record.player_name, "ada");
    EXPECT_EQ(record.password, "secret");
    ASSERT_TRUE(record.address && record.port);
    EXPECT_EQ(json_text(*record.address), R"("example.org")");
    EXPECT_EQ(json_text(*record.port), R"("30000")");
    EXPECT_TRUE(record.local_world_written);
    EXPECT_EQ(record.account_rule, AccountRule::login_only);

    record.wipe_password();
    EXPECT_EQ(record.password, std::nullopt);
}

TEST_F(BasicEngineTest, SettingsGoToTheStore) {
    host.setting_set("name", "ada");
    host.setting_set_bool("enable_waving_water", true);
    EXPECT_EQ(settings.get("name"), "ada");
    EXPECT_EQ(settings.get("enable_waving_water"), "true");
    EXPECT_TRUE(host.setting_get_bool("enable_waving_water", false));
    host.setting_remove("name");
    EXPECT_EQ(host.setting_get("name"), std::nullopt);
}

TEST_F(BasicEngineTest, PlatformAnswersComeFromConfig) {
    EXPECT_EQ(host.dir_separator(), "/");
    HostConfig config;
    config.dir_separator = std::nullopt;
    config.version = {"Other", "9.9"};
    test::FakeHost other(settings, record, config);
    EXPECT_EQ(other.dir_separator(), std::nullopt);
    EXPECT_EQ(other.version().project, "Other");
    EXPECT_EQ(other.version().version, "9.9");
}

TEST_F(BasicEngineTest, EscapeProtectsFormMetacharacters) {
    EXPECT_EQ(host.escape("a,b;[c]$d\\e"), "a\\,b\\;\\[c\\]\\$d\\\\e");
}

}  // namespace
}  // namespace vellmora
