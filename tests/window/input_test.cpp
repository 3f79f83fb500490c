// The keyboard and the pointer in a real window under a private X server:
// where typed keys go as screens are drawn again, Tab, Enter and Space on
// every screen, a double-click, the close button and SIGTERM, long and
// pasted passwords.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "host_harness.h"

namespace vellmora::testing {
namespace {

// Chosen so that no other text the host could print contains it, nor does
// any half of it.
const std::string password = "Zq7-owl-harbor";
const std::string first_half = "Zq7-o";
const std::string second_half = "wl-harbor";

const std::string joining = "game: joining play.vellmora.example:30000 as alice";
const std::string main_screen = "menu: showing a form with buttons: Play, Sign up";
const std::string about_screen = "buttons: Back, Privacy policy";
const std::string settings_screen = "menu: showing a form with buttons: Back\n";
const std::string error_screen = "menu: showing a form with buttons: OK\n";
const std::string reconnect_screen = "buttons: Reconnect, Back";
const std::string page_opens = "browser: opening a page";
const std::string keyboard_on = "window: keyboard on ";

std::string text(const std::string& typed) { return R"({"text": ")" + typed + "\"}"; }
std::string key(const std::string& name) { return R"({"key": ")" + name + "\"}"; }
std::string click(const std::string& caption) { return R"({"click": ")" + caption + "\"}"; }
const std::string close_button = R"({"close": "window"})";
const std::string sigterm = R"({"signal": "TERM"})";

struct Outcome {
    HostRun run;
    std::string log;
    std::string settings;
};

// The controls that took the keyboard, in order.
std::vector<std::string> keyboard_moves(const std::string& log) {
    std::vector<std::string> moves;
    for (const auto& line : lines_starting(log, keyboard_on))
        moves.push_back(line.substr(keyboard_on.size()));
    return moves;
}

class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto started = Xvfb::start()) xvfb_.emplace(std::move(*started));
        if (!xvfb_) GTEST_SKIP() << "Xvfb is not installed or does not start";
        // Pages open in a stand-in opener that does nothing.
        std::filesystem::create_directories(dir_.file("bin"));
        write_file(dir_.file("bin/xdg-open"), "#!/bin/sh\nexit 0\n");
        std::filesystem::permissions(dir_.file("bin/xdg-open"), std::filesystem::perms::owner_all);
    }

    Outcome run(const std::vector<std::string>& events, std::vector<std::string> args = {},
                const std::string& settings = "") {
        std::string lines;
        for (const auto& line : events) lines += line + "\n";
        write_file(dir_.file("events.jsonl"), lines);
        const std::string settings_file = dir_.file("settings.txt");
        std::filesystem::remove(settings_file);
        if (!settings.empty()) write_file(settings_file, settings);
        std::filesystem::remove(dir_.file("host.log"));
        args.insert(args.end(), {"--settings", settings_file, "--log", dir_.file("host.log"),
                                 "--events", dir_.file("events.jsonl")});
        if (std::find(args.begin(), args.end(), "--size") == args.end())
            args.insert(args.end(), {"--size", "1280,720"});
        Outcome outcome;
        outcome.run = run_host(args,
                               {{"DISPLAY", xvfb_->display()},
                                {"PATH", dir_.file("bin") + ":/usr/bin:/bin"},
                                {"SDL_RENDER_DRIVER", "software"},
                                {"SDL_FRAMEBUFFER_ACCELERATION", "0"}},
                               std::chrono::seconds(30));
        outcome.log = read_file(dir_.file("host.log"));
        if (std::filesystem::exists(settings_file)) outcome.settings = read_file(settings_file);
        return outcome;
    }

    // The password, or any half of it, is nowhere but in the start record.
    void expect_password_nowhere(const Outcome& outcome) {
        for (const auto* where :
             {&outcome.log, &outcome.settings, &outcome.run.stdout_text, &outcome.run.stderr_text})
            for (const auto* secret : {&password, &first_half, &second_half})
                EXPECT_EQ(where->find(*secret), std::string::npos) << *secret << " in\n" << *where;
    }

    TempDir dir_;
    std::optional<Xvfb> xvfb_;
};

struct WalkCase {
    std::string name;
    std::string settings;  // the settings file at start; empty for none
    std::vector<std::string> args;
    std::vector<std::string> events;
    std::vector<std::string> log;  // host log texts that must come in this order
    std::string saved;             // a text the saved settings file holds
};

std::ostream& operator<<(std::ostream& out, const WalkCase& c) { return out << c.name; }

class KeyboardWalk : public WindowInput, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(KeyboardWalk, TypesWhereThePlayerMeansAndLogsInAsThem) {
    const WalkCase& walk = GetParam();
    std::vector<std::string> events = walk.events;
    events.push_back(click("Leave game"));
    events.push_back(R"({"close": true})");
    Outcome outcome = run(events, walk.args, walk.settings);
    ASSERT_FALSE(outcome.run.timed_out) << outcome.log;
    EXPECT_EQ(outcome.run.status, 0) << outcome.log;
    expect_in_order(outcome.log, walk.log);
    EXPECT_NE(outcome.settings.find(walk.saved), std::string::npos) << outcome.settings;
    expect_password_nowhere(outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, KeyboardWalk,
    ::testing::Values(
        // The habit of Enter after the name: the menu's "Type your password."
        // redraw asks for the focus on the name again, and the password used
        // to replace it; after Tab and the password again, the login joined
        // as the password and saved it as the name. Now the keyboard moves on
        // to the password, Tab to Play, and the second typing goes nowhere.
        WalkCase{"enter_after_the_name",
                 "",
                 {},
                 {text("alice"), key("Return"), text(password), key("Tab"), text(password),
                  key("Return")},
                 {keyboard_on + "name", keyboard_on + "password", keyboard_on + "play", joining,
                  "game: left"},
                 "name = alice"},
        WalkCase{"sign_up_pressed_halfway_through_the_password",
                 "",
                 {},
                 {text("alice"), key("Return"), text(first_half), click("Sign up"),
                  text(second_half), key("Return")},
                 {keyboard_on + "password", page_opens, joining},
                 "name = alice"},
        WalkCase{"forgot_password_pressed_halfway_through_the_password",
                 "",
                 {},
                 {text("alice"), key("Tab"), text(first_half), click("Forgot password"),
                  text(second_half), key("Return")},
                 {page_opens, joining},
                 "name = alice"},
        // ImGui selects a field's whole text when Tab brings the keyboard
        // to it, and the next key replaced the name; the caret goes to the
        // end instead.
        WalkCase{"tab_back_into_the_name_types_on_at_its_end",
                 "",
                 {},
                 {text("ali"), key("Tab"), key("Shift+Tab"), text("ce"), key("Tab"), text(password),
                  key("Return")},
                 {keyboard_on + "password", keyboard_on + "name", joining},
                 "name = alice"},
        WalkCase{"a_saved_name_starts_in_the_password",
                 "name = alice\n",
                 {},
                 {text(password), key("Return")},
                 {keyboard_on + "password", joining},
                 "name = alice"},
        WalkCase{"ok_on_the_error_screen_is_the_menus_rule_again",
                 "",
                 {"--error-message", "Kicked."},
                 {key("Return"), text("alice"), key("Tab"), text(password), key("Return")},
                 {error_screen, keyboard_on + "back", main_screen, keyboard_on + "name",
                  keyboard_on + "password", joining},
                 "name = alice"},
        WalkCase{"back_on_the_reconnect_screen_is_the_menus_rule_again",
                 "name = alice\n",
                 {"--reconnect-request"},
                 {key("Tab"), key("space"), text(password), key("Return")},
                 {keyboard_on + "reconnect", keyboard_on + "back", main_screen,
                  keyboard_on + "password", joining},
                 "name = alice"},
        // Typed text keeps its place when the window changes its layout.
        WalkCase{"a_pasted_name_keeps_its_words_apart",
                 "",
                 {},
                 {R"({"paste": "alice\nsmith"})", key("Tab"), text(password), key("Return")},
                 {"game: joining play.vellmora.example:30000 as alice smith"},
                 "name = alice smith"}),
    [](const auto& info) { return info.param.name; });

struct TabCase {
    std::string name;
    std::vector<std::string> to_screen;  // events that bring the screen up
    std::string screen;                  // its log line
    std::vector<std::string> forward;    // where each Tab puts the keyboard, from the start
};

std::ostream& operator<<(std::ostream& out, const TabCase& c) { return out << c.name; }

class WindowTabOrder : public WindowInput, public ::testing::WithParamInterface<TabCase> {};

TEST_P(WindowTabOrder, ReachesEveryControlBothWays) {
    const TabCase& c = GetParam();
    std::vector<std::string> events = c.to_screen;
    for (std::size_t i = 1; i < c.forward.size(); ++i) events.push_back(key("Tab"));
    for (std::size_t i = 1; i < c.forward.size(); ++i) events.push_back(key("Shift+Tab"));
    events.push_back(close_button);
    Outcome outcome = run(events, {}, "name = alice\n");
    ASSERT_FALSE(outcome.run.timed_out) << outcome.log;
    auto at = outcome.log.rfind(c.screen);
    ASSERT_NE(at, std::string::npos) << outcome.log;
    std::vector<std::string> expected = c.forward;
    for (std::size_t i = c.forward.size() - 1; i-- > 0;) expected.push_back(c.forward[i]);
    auto moves = keyboard_moves(outcome.log.substr(at));
    EXPECT_EQ(moves, expected) << outcome.log;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowTabOrder,
    ::testing::Values(
        TabCase{"main",
                {},
                main_screen,
                {"password", "play", "signup", "forgot", "about", "settings", "name", "password"}},
        TabCase{"about", {click("About")}, about_screen, {"back", "privacy", "deletion", "back"}},
        TabCase{"settings",
                {click("Settings")},
                settings_screen,
                {"enhanced_look", "back", "enhanced_look"}},
        TabCase{"reconnect",
                {text("pw"), key("Return"), click("Ask to reconnect")},
                reconnect_screen,
                {"reconnect", "back", "reconnect"}}),
    [](const auto& info) { return info.param.name; });

// The Error screen's one control keeps the keyboard through Tab.
TEST_F(WindowInput, TabOnTheErrorScreenStaysOnOk) {
    Outcome outcome = run({key("Tab"), key("Shift+Tab"), key("Return"), close_button},
                          {"--error-message", "Kicked."});
    ASSERT_FALSE(outcome.run.timed_out) << outcome.log;
    expect_in_order(outcome.log, {error_screen, keyboard_on + "back", main_screen});
    EXPECT_EQ(keyboard_moves(outcome.log), (std::vector<std::string>{"back", "name"}));
}

struct PressCase {
    std::string name;
    std::vector<std::string> events;
    std::vector<std::string> log;
    std::string saved;
};

std::ostream& operator<<(std::ostream& out, const PressCase& c) { return out << c.name; }

class KeyPress : public WindowInput, public ::testing::WithParamInterface<PressCase> {};

TEST_P(KeyPress, PressesTheFocusedControl) {
    const PressCase& c = GetParam();
    std::vector<std::string> events = c.events;
    events.push_back(close_button);
    Outcome outcome = run(events);
    ASSERT_FALSE(outcome.run.timed_out) << outcome.log;
    EXPECT_EQ(outcome.run.status, 0) << outcome.log;
    expect_in_order(outcome.log, c.log);
    EXPECT_NE(outcome.settings.find(c.saved), std::string::npos) << outcome.settings;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPress,
    ::testing::Values(
        PressCase{
            "space_ticks_the_checkbox_enter_unticks_it",
            {click("Settings"), key("space"), key("Return")},
            {settings_screen, keyboard_on + "enhanced_look", settings_screen, settings_screen},
            "enable_waving_plants = false"},
        PressCase{"space_on_the_checkbox_is_saved",
                  {click("Settings"), key("space"), key("Tab"), key("Return")},
                  {settings_screen, settings_screen, keyboard_on + "back", main_screen},
                  "enable_waving_plants = true"},
        PressCase{"enter_on_a_page_button",
                  {click("About"), key("Tab"), key("Return")},
                  {about_screen, keyboard_on + "privacy", page_opens, about_screen},
                  ""},
        PressCase{"space_on_about_opens_about",
                  {key("Tab"), key("Tab"), key("Tab"), key("Tab"), key("Tab"), key("space")},
                  {keyboard_on + "about", about_screen, keyboard_on + "back"},
                  ""},
        PressCase{"enter_in_a_field_keeps_its_meaning",
                  {key("Return")},
                  {main_screen, keyboard_on + "name", main_screen},
                  ""}),
    [](const auto& info) { return info.param.name; });

// The second click of a double-click on About landed on the Privacy policy
// button under the pointer on the About screen, and opened the page.
TEST_F(WindowInput, DoubleClickPressesOnlyWhatTheFirstClickSaw) {
    Outcome outcome = run({R"({"double_click": "About"})", close_button});
    ASSERT_FALSE(outcome.run.timed_out) << outcome.log;
    expect_in_order(outcome.log, {main_screen, about_screen, "window: closed"});
    EXPECT_EQ(outcome.log.find(page_opens), std::string::npos) << outcome.log;
    EXPECT_EQ(lines_starting(outcome.log, "menu: showing").size(), 2u) << outcome.log;
}

// Enter held in the game's error field ends the game; its repeats do not
// press OK on the Error screen that comes up.
TEST_F(WindowInput, AKeyHeldDuringTheGameReachesNoMenu) {
    Outcome outcome =
        run({text("pw"), key("Return"), R"({"key": "Return", "repeats": 3})", close_button}, {},
            "name = alice\n");
    ASSERT_FALSE(outcome.run.timed_out) << outcome.log;
    expect_in_order(outcome.log,
                    {joining, "game: ended with an error", error_screen, "window: closed"});
    auto after = outcome.log.substr(outcome.log.find(error_screen));
    EXPECT_EQ(after.find(main_screen), std::string::npos) << outcome.log;
}

struct CloseCase {
    std::string name;
    std::vector<std::string> to_screen;
    std::string screen;  // the last screen the log shows before the close
};

std::ostream& operator<<(std::ostream& out, const CloseCase& c) { return out << c.name; }

const std::string login =
    text("alice") + "\n" + key("Tab") + "\n" + text(password) + "\n" + key("Return");

class Closing : public WindowInput,
                public ::testing::WithParamInterface<std::tuple<CloseCase, std::string>> {};

TEST_P(Closing, EndsTheAppFromEveryScreenWithTheSettingsSaved) {
    const auto& [screen, how] = GetParam();
    // A setting changed first, so that the save shows in the file.
    std::vector<std::string> events = {click("Settings"), key("space"), key("Escape")};
    events.insert(events.end(), screen.to_screen.begin(), screen.to_screen.end());
    events.push_back(how);
    // Were the app still running, this would end it another way.
    events.push_back(R"({"key": "Escape"})");
    events.push_back(R"({"key": "Escape"})");
    Outcome outcome = run(events);
    ASSERT_FALSE(outcome.run.timed_out) << outcome.log;
    EXPECT_EQ(outcome.run.status, 0) << outcome.log;
    std::string last_screen = outcome.log.substr(0, outcome.log.find("window: closed"));
    EXPECT_NE(last_screen.rfind(screen.screen), std::string::npos) << outcome.log;
    EXPECT_NE(outcome.log.find("window: closed"), std::string::npos) << outcome.log;
    EXPECT_EQ(outcome.log.find("menu: closed"), std::string::npos) << outcome.log;
    auto closed = outcome.log.find("window: closed");
    EXPECT_EQ(outcome.log.find("menu: showing", closed), std::string::npos) << outcome.log;
    EXPECT_NE(outcome.settings.find("enable_waving_plants = true"), std::string::npos)
        << outcome.settings;
    expect_password_nowhere(outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Closing,
    ::testing::Combine(
        ::testing::Values(
            CloseCase{"main", {}, main_screen}, CloseCase{"about", {click("About")}, about_screen},
            CloseCase{"settings", {click("Settings")}, settings_screen},
            CloseCase{"game", {login}, joining},
            CloseCase{"error", {login, click("End with error")}, error_screen},
            CloseCase{"reconnect", {login, click("Ask to reconnect")}, reconnect_screen}),
        ::testing::Values(close_button, sigterm)),
    [](const auto& info) {
        return std::get<0>(info.param).name +
               (std::get<1>(info.param) == sigterm ? "_sigterm" : "_close_button");
    });

// A password has no length limit: 10 000 bytes typed arrive whole at the
// menu, which hands them to the start record. A stand-in menu reports the
// length and a hash of what it got, never the text.
TEST_F(WindowInput, ALongPasswordArrivesWhole) {
    std::string long_password;
    for (int i = 0; i < 10'000; ++i) long_password += static_cast<char>('a' + (i * 7) % 26);
    const std::string probe = dir_.file("probe.txt");
    Outcome outcome =
        run({text(long_password), key("Return")},
            {"--set", "main_menu_script=" VELLMORA_PROBE_MENU, "--set", "probe_file=" + probe});
    ASSERT_FALSE(outcome.run.timed_out) << outcome.log;
    EXPECT_EQ(outcome.run.status, 0) << outcome.log;
    EXPECT_EQ(read_file(probe), std::to_string(long_password.size()) + " " +
                                    std::to_string(std::hash<std::string>{}(long_password)) + "\n");
    EXPECT_EQ(outcome.log.find(long_password.substr(0, 40)), std::string::npos);
}

// The fault as a player meets it, with keys from the X server's test
// extension: taps far quicker than a frame, pressed and let go before the
// host reads either.
TEST_F(WindowInput, KeysFromTheXServerLogInAsThePlayer) {
    if (::access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is not installed";
    write_file(dir_.file("events.jsonl"), "");
    const std::string log = dir_.file("host.log");
    HostRun host;
    std::thread window([&] {
        host = run_host({"--settings", dir_.file("settings.txt"), "--log", log, "--events",
                         dir_.file("events.jsonl"), "--size", "1024,768"},
                        {{"DISPLAY", xvfb_->display()},
                         {"PATH", dir_.file("bin") + ":/usr/bin:/bin"},
                         {"SDL_RENDER_DRIVER", "software"}},
                        std::chrono::seconds(30));
    });
    // Enter after the name, the password, Enter; in the game, Enter ends it
    // with the sample error, Enter presses OK, Escape leaves the menu.
    // Each xdotool call on its own: in one chain its keys would go to the
    // window as sent events, which SDL ignores, instead of through XTEST.
    const std::string keys = "export DISPLAY=" + xvfb_->display() +
                             "; window=$(xdotool search --sync --name Vellmora | head -1)"
                             "; sleep 1; xdotool windowfocus --sync \"$window\" && sleep 0.5"
                             " && xdotool type --delay 30 alice && xdotool key Return && sleep 0.5"
                             " && xdotool type --delay 30 " +
                             password +
                             " && xdotool key Return && sleep 1 && xdotool key Return && sleep 1"
                             " && xdotool key Return && sleep 1 && xdotool key Escape";
    int typed = std::system(keys.c_str());
    window.join();
    EXPECT_EQ(typed, 0);
    ASSERT_FALSE(host.timed_out) << read_file(log);
    EXPECT_EQ(host.status, 0);
    Outcome outcome{host, read_file(log), read_file(dir_.file("settings.txt"))};
    expect_in_order(outcome.log, {joining, "game: ended with an error", error_screen, main_screen,
                                  "menu: closed"});
    EXPECT_NE(outcome.settings.find("name = alice"), std::string::npos) << outcome.settings;
    expect_password_nowhere(outcome);
}

}  // namespace
}  // namespace vellmora::testing
