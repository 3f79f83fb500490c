// What one start of the menu reads and sets up: its folder, the build's
// world configuration, the caption and the log line.
#include <gtest/gtest.h>

#include "fake_engine.h"

namespace vellmora::testing {
namespace {

// An empty script stands for a setting that is absent, and an empty separator for an engine that
// gives none; an empty string is a case of its own for both.
struct FolderCase {
    std::optional<std::string> script;
    std::optional<std::string> separator;
    std::string world_json;
    std::string background;
};

class MenuFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(MenuFolder, NamesTheFilesBesideTheMenu) {
    const auto& c = GetParam();
    FakeEngine engine(c.separator);
    // A new engine already holds menu/init.so as its script, so the absent case has to remove the
    // setting. Either change must come before start_menu, which works out the folder.
    if (c.script)
        engine.store.set("main_menu_script", *c.script);
    else
        engine.store.remove("main_menu_script");
    engine.start_menu();
    // Comparing the whole list also checks that this is the one file opened.
    ASSERT_EQ(engine.opened, std::vector<std::string>{c.world_json});
    // The assertion guards the index below.
    ASSERT_EQ(engine.backgrounds.size(), 1u);
    EXPECT_EQ(engine.backgrounds[0],
              (std::pair<std::string, std::string>{"background", c.background}));
}

// The folder is what stands before the last slash or backslash, whichever comes later: a/b\menu
// gives a/b. With neither in the path the folder is a single dot. The engine's separator is used
// for joining and not for splitting, so menus/start/menu with a backslash gives
// menus/start\world.json. A missing or empty separator counts as a forward slash. Spaces and
// doubled slashes are kept as they are.
INSTANTIATE_TEST_SUITE_P(
    Scripts, MenuFolder,
    ::testing::Values(
        FolderCase{"menus/start/menu", "/", "menus/start/world.json", "menus/start/background.png"},
        FolderCase{"menu", "/", "./world.json", "./background.png"},
        FolderCase{"", "/", "./world.json", "./background.png"},
        FolderCase{std::nullopt, "/", "./world.json", "./background.png"},
        FolderCase{"menus\\start\\menu", "/", "menus\\start/world.json",
                   "menus\\start/background.png"},
        FolderCase{"a\\b/menu", "/", "a\\b/world.json", "a\\b/background.png"},
        FolderCase{"a/b\\menu", "/", "a/b/world.json", "a/b/background.png"},
        FolderCase{"/menu", "/", "/world.json", "/background.png"},
        FolderCase{"menus/start/", "/", "menus/start/world.json", "menus/start/background.png"},
        FolderCase{"menus//menu", "/", "menus//world.json", "menus//background.png"},
        FolderCase{" spaced dir /menu", "/", " spaced dir /world.json",
                   " spaced dir /background.png"},
        FolderCase{"menus/start/menu", "\\", "menus/start\\world.json",
                   "menus/start\\background.png"},
        FolderCase{"menus/start/menu", std::nullopt, "menus/start/world.json",
                   "menus/start/background.png"},
        FolderCase{"menus/start/menu", "", "menus/start/world.json",
                   "menus/start/background.png"}));

struct ConfigCase {
    std::string name;
    // The outer level decides whether the engine has an entry for the file, the inner one what
    // reading that entry gives. Both kinds of nothing must end in the same defaults.
    std::optional<std::optional<std::string>> file;  // nothing: no file; inner nothing: unreadable
    std::string caption;
    std::string log;
};

class WorldConfiguration : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(WorldConfiguration, GivesTheCaptionAndTheLogLine) {
    const auto& c = GetParam();
    FakeEngine engine;
    // The path follows from the engine's preset script, menu/init.so. Without an entry the file is
    // missing, which differs from an entry that holds nothing.
    if (c.file) engine.files["menu/world.json"] = *c.file;
    engine.start_menu();
    // Whole-list comparison, so a second caption would fail too.
    EXPECT_EQ(engine.captions, std::vector<std::string>{c.caption});
    ASSERT_EQ(engine.logs.size(), 1u);
    EXPECT_EQ(engine.logs[0].first, LogLevel::action);
    EXPECT_EQ(engine.logs[0].second, c.log);
    // Clouds must be off and one form shown in every case, so a bad configuration can't stop the
    // menu from starting.
    EXPECT_EQ(engine.clouds, false);
    EXPECT_EQ(engine.forms.size(), 1u);
}

// Proj is the name expected whenever the file gives no usable app_name.
const std::string proj_caption = "Proj 1.2.3 - built on Orvane (LGPL-2.1+)";
// A world_id that is absent or unusable is logged as nil.
const std::string nil_log = "[vellmora_menu] loaded, world nil";
// Neighbouring literals join into one JSON object. The array case wraps this same text in
// brackets, which shows that good values under the wrong kind of root are ignored.
const std::string full_object =
    R"({"app_name":"App","game":"G","world":"W","world_id":"w1","publisher":"P",)"
    R"("engine_version":"5","source_url":"s","signup_url":"u","reset_url":"r",)"
    R"("privacy_url":"https://a.example","deletion_url":"https://b.example","server":"h","port":1})";

// A broken file counts as a whole: the case without a closing brace has a readable app_name, yet
// the caption falls back to Proj. In a valid file each value stands alone, so the out-of-range
// 1e999 costs the world_id but not the app_name. Empty text is kept, while null falls back.
// Numbers and booleans become text in the log: sixteen digits print in full and -0 prints as 0,
// but a list gives nil. Keys must match in case.
INSTANTIATE_TEST_SUITE_P(
    Files, WorldConfiguration,
    ::testing::Values(
        ConfigCase{"missing", std::nullopt, proj_caption, nil_log},
        ConfigCase{"unreadable", std::optional<std::string>{}, proj_caption, nil_log},
        ConfigCase{"empty", std::string{}, proj_caption, nil_log},
        ConfigCase{"no_closing_brace", std::string{R"({"app_name":"App")"}, proj_caption, nil_log},
        ConfigCase{"array_of_object", "[" + full_object + "]", proj_caption, nil_log},
        ConfigCase{"text", std::string{R"("App")"}, proj_caption, nil_log},
        ConfigCase{"number", std::string{"42"}, proj_caption, nil_log},
        ConfigCase{"boolean", std::string{"true"}, proj_caption, nil_log},
        ConfigCase{"null", std::string{"null"}, proj_caption, nil_log},
        ConfigCase{"empty_object", std::string{"{}"}, proj_caption, nil_log},
        ConfigCase{"full", full_object, "App 1.2.3 - built on Orvane (LGPL-2.1+)",
                   "[vellmora_menu] loaded, world w1"},
        ConfigCase{"app_name_empty", std::string{R"({"app_name":""})"},
                   " 1.2.3 - built on Orvane (LGPL-2.1+)", nil_log},
        ConfigCase{"app_name_null", std::string{R"({"app_name":null})"}, proj_caption, nil_log},
        ConfigCase{"app_name_other_case", std::string{R"({"App_Name":"X","APP_NAME":"Y"})"},
                   proj_caption, nil_log},
        ConfigCase{"app_name_not_text", std::string{R"({"app_name":{"a":1}})"}, proj_caption,
                   nil_log},
        ConfigCase{"world_id_number", std::string{R"({"world_id":42})"}, proj_caption,
                   "[vellmora_menu] loaded, world 42"},
        ConfigCase{"world_id_fraction", std::string{R"({"world_id":2.5})"}, proj_caption,
                   "[vellmora_menu] loaded, world 2.5"},
        ConfigCase{"world_id_of_sixteen_digits", std::string{R"({"world_id":1234567890123456})"},
                   proj_caption, "[vellmora_menu] loaded, world 1234567890123456"},
        ConfigCase{"world_id_negative_zero", std::string{R"({"world_id":-0})"}, proj_caption,
                   "[vellmora_menu] loaded, world 0"},
        ConfigCase{"world_id_out_of_range", std::string{R"({"app_name":"App","world_id":1e999})"},
                   "App 1.2.3 - built on Orvane (LGPL-2.1+)", nil_log},
        ConfigCase{"world_id_empty", std::string{R"({"world_id":""})"}, proj_caption,
                   "[vellmora_menu] loaded, world "},
        ConfigCase{"world_id_true", std::string{R"({"world_id":true})"}, proj_caption,
                   "[vellmora_menu] loaded, world true"},
        ConfigCase{"world_id_false", std::string{R"({"world_id":false})"}, proj_caption,
                   "[vellmora_menu] loaded, world false"},
        ConfigCase{"world_id_list", std::string{R"({"world_id":[1]})"}, proj_caption, nil_log},
        ConfigCase{"invalid_utf8", std::string{"{\"app_name\":\"\xff\xfe\"}"}, proj_caption,
                   nil_log},
        ConfigCase{"deeply_nested", std::string(100000, '[') + std::string(100000, ']'),
                   proj_caption, nil_log}),
    [](const auto& info) { return info.param.name; });

// The file holds page addresses and the record holds a message before the start, so a menu that
// opened a page or cleared the message would be noticed.
TEST(MenuStart, ReadsOnlyWorldJsonAndWritesNothing) {
    FakeEngine engine;
    engine.files["menu/world.json"] = full_object;
    engine.start_record.error_message = "kept";
    engine.start_menu();
    EXPECT_EQ(engine.opened, std::vector<std::string>{"menu/world.json"});
    // Compares the entire store, so an added, changed or removed setting fails.
    EXPECT_EQ(engine.store.all(),
              (std::map<std::string, std::string>{{"main_menu_script", "menu/init.so"}}));
    EXPECT_EQ(engine.start_record.error_message, "kept");
    // One check covers both counters: neither starting a game nor closing may happen here.
    EXPECT_EQ(engine.starts + engine.closes, 0);
    EXPECT_TRUE(engine.urls.empty());
}

// The presses give the menu something to forget. A second start on the same engine must open the
// Main screen again with an empty status, not go on from where the first one was left.
TEST(MenuStart, BeginsAfreshAfterAGame) {
    FakeEngine engine;
    engine.files["menu/world.json"] = full_object;
    engine.start_menu();
    engine.press({{"about", ""}});
    engine.press({{"signup", ""}});
    engine.start_menu();
    const auto screen = engine.last_screen();
    // The raw form is printed on failure, since a missing button says little about which screen
    // was drawn.
    ASSERT_NE(find_element(screen, "play"), nullptr) << engine.forms.back();
    // The status is the last element of the Main screen in both layouts.
    EXPECT_EQ(screen.elements.back().text, "");
}

}  // namespace
}  // namespace vellmora::testing
