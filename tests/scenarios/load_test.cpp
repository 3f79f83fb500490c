// One start of the menu, from the engine running its file to the first screen.
#include <gtest/gtest.h>

#include "scenario.h"

namespace vellmora::scenarios {
namespace {

using testing::find;
using testing::find_all;
using testing::ops;

TEST(MenuLoad, SampleBuildSetsUpInOrderAndDrawsTheMainScreen) {
    const auto run = run_menu(nullptr, {"--version", "4.2.1"}, {});
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    ASSERT_EQ(ops(run.lines),
              (std::vector<std::string>{"run_menu", "open_file", "set_button_handler",
                                        "set_event_handler", "clouds", "background", "caption",
                                        "log", "show", "end"}));
    const auto folder = testing::menu_file().parent_path();
    const json world = sample_world();
    const auto& lines = run.lines;
    EXPECT_EQ(
        lines[1],
        (json{{"op", "open_file"}, {"path", (folder / "world.json").string()}, {"ok", true}}));
    EXPECT_EQ(lines[4].at("on"), false);
    EXPECT_EQ(lines[5].at("layer"), "background");
    EXPECT_EQ(lines[5].at("path"), (folder / "background.png").string());
    EXPECT_EQ(lines[6].at("text"),
              world.at("app_name").get<std::string>() + " 4.2.1 - built on Orvane (LGPL-2.1+)");
    EXPECT_EQ(lines[7].at("level"), "action");
    EXPECT_EQ(lines[7].at("text"),
              "[vellmora_menu] loaded, world " + world.at("world_id").get<std::string>());
    EXPECT_EQ(screen_name(lines[8]), "Main");
    EXPECT_TRUE(lines[8].at("screen").at("errors").empty());
    EXPECT_EQ(lines[9].at("settings"), (json{{"main_menu_script", testing::menu_file().string()}}));
}

// The start record's marks pick the first screen, and the host's window
// reaches the menu (the shape rule itself is tested on the menu alone); the
// load never writes a setting or a record field, whatever it shows.
struct FirstScreenCase {
    std::string name;
    std::vector<std::string> args;
    std::string screen;
};

class FirstScreen : public ::testing::TestWithParam<FirstScreenCase> {};

TEST_P(FirstScreen, FollowsTheWindowAndTheStartRecord) {
    const auto& c = GetParam();
    const auto run = run_menu(nullptr, c.args, {});
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    const auto drawn = shows(run.lines);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(screen_name(drawn[0]), c.screen);
    for (const auto* op :
         {"setting_set", "setting_remove", "record_write", "open_url", "start", "close"})
        EXPECT_TRUE(find_all(run.lines, op).empty()) << op;
}

INSTANTIATE_TEST_SUITE_P(
    Starts, FirstScreen,
    ::testing::Values(
        FirstScreenCase{"default_window", {}, "Main"},
        FirstScreenCase{"one_pixel_taller_than_wide", {"--window", "400,401"}, "Portrait"},
        FirstScreenCase{"error_message", {"--error-message", "Server closed"}, "Error"},
        FirstScreenCase{"empty_error_message", {"--error-message", ""}, "Error"},
        FirstScreenCase{"error_message_in_tall_window",
                        {"--error-message", "x", "--window", "400,800"},
                        "Error"},
        FirstScreenCase{"reconnect_request", {"--reconnect-request"}, "Reconnect"},
        FirstScreenCase{"reconnect_request_and_error_message",
                        {"--reconnect-request", "--error-message", "Lost"},
                        "Reconnect"}),
    case_name<FirstScreenCase>);

// The host's project, version and files reach the caption and the log line;
// what each configuration gives them is tested on the menu alone.
struct ConfigCase {
    std::string name;
    std::optional<std::string> world_json;
    std::string caption;
    std::string log;
};

class LoadWithConfiguration : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(LoadWithConfiguration, NamesTheAppAndTheWorld) {
    const auto& c = GetParam();
    const MenuFolder folder(c.world_json);
    const auto run = run_menu(&folder, {"--project", "Proj", "--version", "9.1"}, {});
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    EXPECT_EQ(find(run.lines, "open_file").at("ok"), c.world_json.has_value());
    EXPECT_EQ(find(run.lines, "caption").at("text"), c.caption);
    EXPECT_EQ(find(run.lines, "log").at("text"), "[vellmora_menu] loaded, world " + c.log);
    ASSERT_EQ(shows(run.lines).size(), 1u);
    EXPECT_EQ(screen_name(shows(run.lines)[0]), "Main");
}

INSTANTIATE_TEST_SUITE_P(Configurations, LoadWithConfiguration,
                         ::testing::Values(ConfigCase{"empty_app_name_and_number_id",
                                                      R"({"app_name": "", "world_id": 42})",
                                                      " 9.1 - built on Orvane (LGPL-2.1+)", "42"}),
                         case_name<ConfigCase>);

// A folder where world.json should be opens but cannot be read: the menu runs
// on the empty configuration, as for a missing file.
TEST(LoadWithConfiguration, WorldJsonThatIsAFolderGivesTheEmptyConfiguration) {
    const MenuFolder folder(std::nullopt);
    std::filesystem::create_directory(folder.path() / "world.json");
    const auto run = run_menu(&folder, {"--project", "Proj", "--version", "9.1"}, {});
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    EXPECT_EQ(find(run.lines, "caption").at("text"), "Proj 9.1 - built on Orvane (LGPL-2.1+)");
    EXPECT_EQ(find(run.lines, "log").at("text"), "[vellmora_menu] loaded, world nil");
    ASSERT_EQ(shows(run.lines).size(), 1u);
    EXPECT_EQ(screen_name(shows(run.lines)[0]), "Main");
}

}  // namespace
}  // namespace vellmora::scenarios
