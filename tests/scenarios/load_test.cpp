// One start of the menu, from the engine running its file to the first screen.
#include <gtest/gtest.h>

#include "scenario.h"

namespace vellmora::testing {
namespace {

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

// A number in `world_id` is written as its decimal text: a whole number within
// a double's exact range as all its digits, any other number as the shortest
// text that reads back as that number.
INSTANTIATE_TEST_SUITE_P(
    NumberIds, LoadWithConfiguration,
    ::testing::Values(
        ConfigCase{"fifteen_digits", R"({"app_name": "A", "world_id": 123456789012345})",
                   "A 9.1 - built on Orvane (LGPL-2.1+)", "123456789012345"},
        ConfigCase{"largest_exact_whole_number",
                   R"({"app_name": "A", "world_id": 9007199254740991})",
                   "A 9.1 - built on Orvane (LGPL-2.1+)", "9007199254740991"},
        ConfigCase{"negative_whole_number", R"({"app_name": "A", "world_id": -9007199254740991})",
                   "A 9.1 - built on Orvane (LGPL-2.1+)", "-9007199254740991"},
        ConfigCase{"whole_number_written_with_exponent", R"({"app_name": "A", "world_id": 4.2e1})",
                   "A 9.1 - built on Orvane (LGPL-2.1+)", "42"},
        ConfigCase{"negative_zero", R"({"app_name": "A", "world_id": -0.0})",
                   "A 9.1 - built on Orvane (LGPL-2.1+)", "0"},
        ConfigCase{"two_to_the_53", R"({"app_name": "A", "world_id": 9007199254740992})",
                   "A 9.1 - built on Orvane (LGPL-2.1+)", "9007199254740992"},
        ConfigCase{"large_number", R"({"app_name": "A", "world_id": 1e300})",
                   "A 9.1 - built on Orvane (LGPL-2.1+)", "1e+300"},
        ConfigCase{"fraction_of_seventeen_digits",
                   R"({"app_name": "A", "world_id": 1.2345678901234567})",
                   "A 9.1 - built on Orvane (LGPL-2.1+)", "1.2345678901234567"},
        ConfigCase{"one_tenth", R"({"app_name": "A", "world_id": 0.1})",
                   "A 9.1 - built on Orvane (LGPL-2.1+)", "0.1"},
        ConfigCase{"tiny_fraction", R"({"app_name": "A", "world_id": -5e-324})",
                   "A 9.1 - built on Orvane (LGPL-2.1+)", "-5e-324"}),
    case_name<ConfigCase>);

// A number beyond a double's range reads as absent; the rest of world.json
// still counts.
INSTANTIATE_TEST_SUITE_P(
    OutOfRangeNumbers, LoadWithConfiguration,
    ::testing::Values(ConfigCase{"world_id", R"({"app_name": "A", "world_id": 1e400})",
                                 "A 9.1 - built on Orvane (LGPL-2.1+)", "nil"},
                      ConfigCase{"another_key", R"({"app_name": -2e400, "world_id": "w"})",
                                 "Proj 9.1 - built on Orvane (LGPL-2.1+)", "w"},
                      ConfigCase{"unknown_key", R"({"size": 1e999, "app_name": "A"})",
                                 "A 9.1 - built on Orvane (LGPL-2.1+)", "nil"}),
    case_name<ConfigCase>);

// The platform's separator joins the Menu folder and each file's name; one
// that is missing or empty is "/".
struct SeparatorCase {
    std::string name;
    std::vector<std::string> args;
    std::string separator;
};

class DirectorySeparator : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(DirectorySeparator, JoinsTheFolderAndTheFileName) {
    const auto& c = GetParam();
    const MenuFolder folder(R"({"app_name": "A"})");
    const auto run = run_menu(&folder, c.args, {});
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    const std::string dir = folder.path().string();
    EXPECT_EQ(find(run.lines, "open_file").at("path"), dir + c.separator + "world.json");
    EXPECT_EQ(find(run.lines, "background").at("path"), dir + c.separator + "background.png");
}

INSTANTIATE_TEST_SUITE_P(Separators, DirectorySeparator,
                         ::testing::Values(SeparatorCase{"slash", {}, "/"},
                                           SeparatorCase{"backslash", {"--dir-sep", "\\"}, "\\"},
                                           SeparatorCase{"none", {"--no-dir-sep"}, "/"},
                                           SeparatorCase{"empty", {"--dir-sep", ""}, "/"}),
                         case_name<SeparatorCase>);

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
}  // namespace vellmora::testing
