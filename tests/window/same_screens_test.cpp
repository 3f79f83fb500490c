// One input script through both hosts shows the same screens in the same
// order: the trace host's show and start lines against the window host's
// log of each form (by its buttons) and of each game it enters.
#include <gtest/gtest.h>

#include <sstream>

#include "host_harness.h"
#include "trace_harness.h"

namespace vellmora::testing {
namespace {

using nlohmann::json;

struct ScriptCase {
    std::string name;
    std::vector<std::string> lines;
    std::vector<std::string> screens;  // what both must show, as screens_of gives it
};

std::ostream& operator<<(std::ostream& out, const ScriptCase& c) { return out << c.name; }

std::string form_screen(const std::vector<std::string>& buttons) {
    std::string out = "form:";
    for (const auto& button : buttons) out += " [" + button + "]";
    return out;
}

// The trace's screens: each show by its buttons, each start as the game,
// each refused line by its number.
std::vector<std::string> trace_screens(const std::vector<json>& lines) {
    std::vector<std::string> screens;
    for (const auto& line : lines) {
        const std::string op = line["op"];
        if (op == "show") {
            std::vector<std::string> buttons;
            for (const auto& element : line["screen"]["elements"])
                if (element["type"] == "button") buttons.push_back(element["text"]);
            screens.push_back(form_screen(buttons));
        } else if (op == "start") {
            screens.push_back("game");
        } else if (op == "bad_input" || op == "not_running") {
            screens.push_back("refused line " + line["line"].dump());
        } else if (op == "no_menu") {
            screens.push_back("no menu");
        }
    }
    return screens;
}

// The same from the window host's log.
std::vector<std::string> window_screens(const std::string& log) {
    const std::string form = "info: menu: showing a form with buttons: ";
    const std::string refused = "warning: script: line ";
    std::vector<std::string> screens;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(form)) {
            std::vector<std::string> buttons;
            std::istringstream captions(line.substr(form.size()));
            for (std::string caption; std::getline(captions, caption, ',');)
                buttons.push_back(caption.substr(caption.find_first_not_of(' ')));
            screens.push_back(form_screen(buttons));
        } else if (line.starts_with("info: game: joining") ||
                   line.starts_with("info: game: reconnecting")) {
            screens.push_back("game");
        } else if (line.starts_with(refused)) {
            screens.push_back(
                "refused line " +
                line.substr(refused.size(), line.find(':', refused.size()) - refused.size()));
        } else if (line.starts_with("error: menu: cannot start")) {
            screens.push_back("no menu");
        }
    }
    return screens;
}

class SameScriptThroughBothHosts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(SameScriptThroughBothHosts, ShowsTheSameScreens) {
    const ScriptCase& c = GetParam();
    std::string script;
    for (const auto& line : c.lines) script += line + "\n";

    auto trace = vellmora::testing::run_trace({"--window", "1280,720"}, script);
    EXPECT_EQ(trace_screens(trace.lines), c.screens) << trace.stdout_text;

    TempDir dir;
    write_file(dir.file("script.jsonl"), script);
    HostRun window =
        run_host({"--settings", dir.file("settings.txt"), "--size", "1280,720", "--screenshot",
                  dir.file("out.png"), "--script", dir.file("script.jsonl")});
    ASSERT_FALSE(window.timed_out);
    EXPECT_EQ(window_screens(window.stderr_text), c.screens) << window.stderr_text;
}

const std::string login = R"({"submit": {"name": "alice", "password": "pw", "play": "Play"}})";
const std::string main_menu = "form: [Play] [Sign up] [Forgot password] [About] [Settings]";
const std::string error_screen = "form: [OK]";
const std::string reconnect_screen = "form: [Reconnect] [Back]";
const std::string about = "form: [Back] [Privacy policy] [Request deletion]";
const std::string settings = "form: [Back]";

INSTANTIATE_TEST_SUITE_P(
    Scripts, SameScriptThroughBothHosts,
    ::testing::Values(
        ScriptCase{"game_ends_with_neither",
                   {login, R"({"game_ends": {}})"},
                   {main_menu, "game", main_menu}},
        ScriptCase{"game_ends_with_an_error",
                   {login, R"({"game_ends": {"error_message": "Kicked."}})"},
                   {main_menu, "game", error_screen}},
        ScriptCase{"game_ends_with_a_reconnect_request",
                   {login, R"({"game_ends": {"reconnect_request": true}})"},
                   {main_menu, "game", reconnect_screen}},
        // The reconnect request comes first in choosing the screen.
        ScriptCase{
            "game_ends_with_both",
            {login, R"({"game_ends": {"error_message": "Kicked.", "reconnect_request": true}})"},
            {main_menu, "game", reconnect_screen}},
        ScriptCase{"about_and_back",
                   {R"({"submit": {"about": "About"}})", R"({"submit": {"back": "Back"}})"},
                   {main_menu, about, main_menu}},
        ScriptCase{"settings", {R"({"submit": {"settings": "Settings"}})"}, {main_menu, settings}},
        ScriptCase{"the_look_switch",
                   {R"({"submit": {"settings": "Settings"}})",
                    R"({"submit": {"enhanced_look": "true"}})", R"({"submit": {"back": "Back"}})"},
                   {main_menu, settings, settings, main_menu}},
        ScriptCase{"malformed_lines",
                   {R"({"submit": {"about": "About"}, "typo": 1})", "not json",
                    std::string("{\"event\": \"quit\"}\0x", 19), R"({"game_ends": {}})",
                    R"({"submit": {"about": "About"}})"},
                   {main_menu, "refused line 1", "refused line 2", "refused line 3",
                    "refused line 4", about}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vellmora::testing
