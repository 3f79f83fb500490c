// The real window under a private X server, driven through its own input
// path: typing, Tab, Enter, Escape and clicks, around the whole round of
// menu, game and menu again.
#include <gtest/gtest.h>

#include "host_harness.h"

namespace vellmora::testing {
namespace {

// Chosen so that no other text the host could print contains it.
const std::string password = "Zq7-owl-harbor";

std::vector<std::string> login_events() {
    return {R"({"text": "alice"})", R"({"key": "Tab"})", R"({"text": ")" + password + "\"}",
            R"({"key": "Return"})"};
}

struct RoundCase {
    std::string name;
    std::vector<std::string> events;  // after the login
    std::vector<std::string> log;     // host log lines that must come in this order
    std::string saved = "alice";      // a text the saved settings file holds
    bool login = true;
};

std::ostream& operator<<(std::ostream& out, const RoundCase& round) { return out << round.name; }

class WindowRound : public ::testing::TestWithParam<RoundCase> {
protected:
    void SetUp() override {
        if (auto started = Xvfb::start()) xvfb_.emplace(std::move(*started));
        if (!xvfb_) GTEST_SKIP() << "Xvfb is not installed or does not start";
    }
    std::optional<Xvfb> xvfb_;
};

TEST_P(WindowRound, GoesFromLoginThroughTheGameAndBack) {
    const RoundCase& round = GetParam();
    TempDir dir;
    std::string events;
    if (round.login)
        for (const auto& line : login_events()) events += line + "\n";
    for (const auto& line : round.events) events += line + "\n";
    write_file(dir.file("events.jsonl"), events);

    // No --settings: the default place under XDG_CONFIG_HOME is used, and
    // its folder made.
    HostRun run = run_host(
        {"--log", dir.file("host.log"), "--events", dir.file("events.jsonl"), "--size", "1024,768"},
        {{"DISPLAY", xvfb_->display()}, {"XDG_CONFIG_HOME", dir.file("config")}});
    ASSERT_FALSE(run.timed_out) << run.stderr_text;
    EXPECT_EQ(run.status, 0) << run.stderr_text;
    std::string log = read_file(dir.file("host.log"));
    EXPECT_EQ(log, run.stderr_text);
    expect_in_order(log, round.log);

    std::string settings = read_file(dir.file("config") + "/vellmora/settings.txt");
    EXPECT_NE(settings.find(round.saved), std::string::npos) << settings;
    for (const auto* text : {&log, &run.stderr_text, &run.stdout_text, &settings})
        EXPECT_EQ(text->find(password), std::string::npos) << *text;
}

const std::string joining = "game: joining play.vellmora.example:30000 as alice";
const std::string main_screen = "menu: showing a form with buttons: Play, Sign up";
const std::string error_screen = "menu: showing a form with buttons: OK\n";

INSTANTIATE_TEST_SUITE_P(
    Endings, WindowRound,
    ::testing::Values(
        RoundCase{
            "end_with_the_sample_error",
            {R"({"click": "End with error"})", R"({"key": "Escape"})", R"({"key": "Escape"})"},
            {main_screen, joining, "game: ended with an error: Connection timed out.", error_screen,
             main_screen, "menu: closed"}},
        // The error field has the keyboard with its text selected: typing
        // replaces it, Enter ends the game with it.
        RoundCase{"end_with_a_typed_error",
                  {R"({"text": "Lost the server."})", R"({"key": "Return"})", R"({"click": "OK"})",
                   R"({"close": true})"},
                  {joining, "game: ended with an error: Lost the server.", error_screen,
                   main_screen, "window: closed"}},
        RoundCase{"reconnect_when_asked",
                  {R"({"click": "Ask to reconnect"})", R"({"click": "Reconnect"})",
                   R"({"click": "Leave game"})", R"({"key": "Escape"})"},
                  {joining, "game: the server asks to reconnect", "buttons: Reconnect",
                   "game: reconnecting to play.vellmora.example:30000 as alice", "game: left",
                   main_screen, "menu: closed"}},
        RoundCase{"leave_the_game",
                  {R"({"click": "Leave game"})", R"({"close": true})"},
                  {joining, "game: left", main_screen, "window: closed"}},
        // A checkbox submits on its own when clicked; the menu saves the switch.
        RoundCase{"switch_a_setting",
                  {R"({"click": "Settings"})", R"({"click": "Enhanced look"})",
                   R"({"click": "Back"})", R"({"key": "Escape"})"},
                  {"buttons: Back\n", "buttons: Back\n", main_screen, "menu: closed"},
                  "enable_waving_plants = true",
                  false}),
    [](const auto& info) { return info.param.name; });

// A build whose world.json holds values of other kinds than texts: the menu
// hands them on, and the host refuses what it cannot use, saying why.
struct OtherKindCase {
    std::string name;
    std::string world_json;
    std::vector<std::string> events;  // after the login
    std::vector<std::string> log;
};

std::ostream& operator<<(std::ostream& out, const OtherKindCase& c) { return out << c.name; }

class WindowWithOddValues : public ::testing::TestWithParam<OtherKindCase> {
protected:
    void SetUp() override {
        if (auto started = Xvfb::start()) xvfb_.emplace(std::move(*started));
        if (!xvfb_) GTEST_SKIP() << "Xvfb is not installed or does not start";
    }
    std::optional<Xvfb> xvfb_;
};

TEST_P(WindowWithOddValues, RefusesWhatItCannotUse) {
    const auto& c = GetParam();
    TempDir dir;
    std::filesystem::copy_file(menu_file(), dir.file("menu.so"));
    write_file(dir.file("world.json"), c.world_json);
    std::string events;
    for (const auto& line : login_events()) events += line + "\n";
    for (const auto& line : c.events) events += line + "\n";
    write_file(dir.file("events.jsonl"), events);

    HostRun run = run_host({"--log", dir.file("host.log"), "--events", dir.file("events.jsonl"),
                            "--settings", dir.file("settings.txt"), "--size", "1024,768", "--set",
                            "main_menu_script=" + dir.file("menu.so")},
                           {{"DISPLAY", xvfb_->display()},
                            {"SDL_RENDER_DRIVER", "software"},
                            {"SDL_FRAMEBUFFER_ACCELERATION", "0"}});
    ASSERT_FALSE(run.timed_out) << run.stderr_text;
    EXPECT_EQ(run.status, 0) << run.stderr_text;
    const std::string log = read_file(dir.file("host.log"));
    expect_in_order(log, c.log);
    EXPECT_EQ(log.find("game: joining"), std::string::npos) << log;
    EXPECT_EQ(log.find(password), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Values, WindowWithOddValues,
    ::testing::Values(
        OtherKindCase{"address_true",
                      R"({"server": true, "port": 30000})",
                      {R"({"key": "Escape"})", R"({"key": "Escape"})"},
                      {"game: cannot join: the world's address in world.json is not a text",
                       "menu: started", error_screen, main_screen, "menu: closed"}},
        OtherKindCase{"port_list",
                      R"({"server": "s.example", "port": [30000]})",
                      {R"({"click": "OK"})", R"({"key": "Escape"})"},
                      {"game: cannot join: the world's port in world.json is not a text",
                       error_screen, main_screen, "menu: closed"}},
        OtherKindCase{
            "sign_up_page_object",
            R"({"signup_url": {"url": "https://x.example"}})",
            {R"({"click": "Sign up"})", R"({"key": "Escape"})"},
            {main_screen, "warning: browser: the page address is not a text; nothing is opened",
             "menu: closed"}}),
    [](const auto& info) { return info.param.name; });

TEST(WindowWithoutDisplay, ExitsWithAMessageNamingTheHeadlessWays) {
    TempDir dir;
    HostRun run = run_host({"--settings", dir.file("settings.txt")});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.stderr_text.find("--screenshot"), std::string::npos) << run.stderr_text;
    EXPECT_NE(run.stderr_text.find("xvfb-run"), std::string::npos) << run.stderr_text;
}

}  // namespace
}  // namespace vellmora::testing
