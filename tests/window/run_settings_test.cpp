// Values given for one run stay out of the settings file.
#include "run_settings.h"

#include <gtest/gtest.h>

#include "host_harness.h"

namespace vellmora::testing {
namespace {

using namespace window;

struct RunValueCase {
    std::string name;
    std::string file_before;                 // "" for no file
    std::optional<std::string> menu_writes;  // what the menu sets "name" to during the run
    std::string saved_line;                  // a line the saved file must hold
    std::string absent;                      // a text the saved file must not hold
};

std::ostream& operator<<(std::ostream& out, const RunValueCase& c) { return out << c.name; }

class RunValuesAreNotSaved : public ::testing::TestWithParam<RunValueCase> {};

TEST_P(RunValuesAreNotSaved, UnlessTheMenuChangedThem) {
    const RunValueCase& c = GetParam();
    TempDir dir;
    std::string path = dir.file("deep/folder/settings.txt");
    if (!c.file_before.empty()) {
        std::filesystem::create_directories(dir.path() / "deep/folder");
        write_file(path, c.file_before);
    }
    RunSettings run(path);
    run.set_for_run("name", "from-the-command-line");
    run.set_default("main_menu_script", "/built/init.so");
    SettingsStore store;
    ASSERT_EQ(run.load(store), std::nullopt);
    EXPECT_EQ(store.get("name"), "from-the-command-line");
    EXPECT_EQ(store.get("main_menu_script"),
              c.file_before.find("main_menu_script") == std::string::npos
                  ? std::optional<std::string>("/built/init.so")
                  : std::optional<std::string>("/mine/init.so"));
    if (c.menu_writes) store.set("name", *c.menu_writes);

    ASSERT_EQ(run.save(store), std::nullopt);
    std::string saved = read_file(path);
    if (!c.saved_line.empty()) {
        EXPECT_NE(saved.find(c.saved_line), std::string::npos) << saved;
    }
    EXPECT_EQ(saved.find(c.absent), std::string::npos) << saved;
    EXPECT_EQ(saved.find("/built/init.so"), std::string::npos) << saved;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunValuesAreNotSaved,
    ::testing::Values(RunValueCase{"file_value_written_back", "name = alice\n", std::nullopt,
                                   "name = alice", "from-the-command-line"},
                      RunValueCase{"no_file_value_leaves_the_key_out", "", std::nullopt, "",
                                   "from-the-command-line"},
                      RunValueCase{"menu_change_is_saved", "name = alice\n", "bob", "name = bob",
                                   "from-the-command-line"},
                      RunValueCase{"file_menu_setting_kept", "main_menu_script = /mine/init.so\n",
                                   std::nullopt, "main_menu_script = /mine/init.so",
                                   "from-the-command-line"}),
    [](const auto& info) { return info.param.name; });

TEST(DefaultSettingsPath, FollowsXdgConfigHomeThenHome) {
    std::string xdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_CONFIG_HOME", "/x", 1);
    setenv("HOME", "/h", 1);
    EXPECT_EQ(default_settings_path(), "/x/vellmora/settings.txt");
    setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(default_settings_path(), "/h/.config/vellmora/settings.txt");
    unsetenv("HOME");
    EXPECT_EQ(default_settings_path(), std::nullopt);
    xdg.empty() ? unsetenv("XDG_CONFIG_HOME") : setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    if (!home.empty()) setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace vellmora::testing
