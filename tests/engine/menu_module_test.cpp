// The engine's start-up rule for the menu file.
#include "menu_module.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fake_engine.h"
#include "test_files.h"

namespace vellmora::testing {
namespace {

// Opens menu modules through MenuModule::open and checks either the failure it reports or what the
// opened module does when started. failure_for serves the failing cases: it returns the Failure,
// or marks the test failed and returns an empty one if the module did open. A Failure has a reason
// and an optional log line, and the tests check both. Successful starts are seen through a key,
// test_menu_started, that the module leaves in the FakeEngine's store.
MenuModule::Failure failure_for(const std::optional<std::string>& setting) {
    auto result = MenuModule::open(setting);
    if (auto* failure = std::get_if<MenuModule::Failure>(&result)) return *failure;
    ADD_FAILURE() << "opened " << setting.value_or("<unset>");
    return {};
}

// Both cases count as a choice not to run a menu, so log stays empty while the reason still tells
// them apart.
TEST(MenuModule, UnsetOrEmptySettingRunsNothingAndLogsNothing) {
    const auto unset = failure_for(std::nullopt);
    EXPECT_EQ(unset.reason, "main_menu_script is not set");
    EXPECT_EQ(unset.log, std::nullopt);
    const auto empty = failure_for("");
    EXPECT_EQ(empty.reason, "main_menu_script is empty");
    EXPECT_EQ(empty.log, std::nullopt);
}

TEST(MenuModule, FileThatDoesNotOpenIsLogged) {
    TempDir dir;
    const std::string path = dir.file("absent.so");
    const auto failure = failure_for(path);
    EXPECT_FALSE(failure.reason.empty());
    // Comparing the optional with a string also fails when there is no log line at all. The ending
    // is the system's text for a missing file.
    EXPECT_EQ(failure.log, "Could not open the menu file " + path + ": No such file or directory");
}

TEST(MenuModule, FilesThatAreNotMenusAreLogged) {
    TempDir dir;
    write_file(dir.file("menu.txt"), "not a module\n");
    // A text file, a module supplied by the build and a folder: all three paths exist, unlike the
    // one in the test above.
    const std::string paths[] = {dir.file("menu.txt"), TEST_NO_ENTRY_MODULE, dir.path().string()};
    for (const std::string& path : paths) {
        const auto failure = failure_for(path);
        EXPECT_FALSE(failure.reason.empty()) << path;
        ASSERT_TRUE(failure.log.has_value()) << path;
        EXPECT_NE(failure.log->find(path), std::string::npos) << *failure.log;
    }
}

TEST(MenuModule, StartCallsEntryPointEachTime) {
    FakeEngine host;
    auto result = MenuModule::open(std::string(TEST_MENU_MODULE));
    ASSERT_TRUE(std::holds_alternative<MenuModule>(result));
    // Started from the moved-to object, so a move has to carry over whatever start needs.
    MenuModule moved = std::move(std::get<MenuModule>(result));
    moved.start(host);
    EXPECT_EQ(host.store.get("test_menu_started"), "yes");
    // Clears the first call's mark; otherwise the second check would pass even if start did
    // nothing.
    host.store.remove("test_menu_started");
    moved.start(host);
    EXPECT_EQ(host.store.get("test_menu_started"), "yes");
}

TEST(MenuModule, ModuleBuiltForAnotherBoundaryVersionIsRefused) {
    const std::string path = TEST_OTHER_VERSION_MODULE;
    const auto failure = failure_for(path);
    // The test module is built for one version more than the engine's. Both numbers come from
    // menu_api_version, so the expected texts stay right when it is raised.
    const std::string built = std::to_string(menu_api_version + 1);
    const std::string ours = std::to_string(menu_api_version);
    EXPECT_EQ(failure.reason,
              "the menu file was built for boundary version " + built + ", not " + ours);
    EXPECT_EQ(failure.log, "Could not run the menu file " + path +
                               ": it was built for boundary version " + built +
                               " and this engine runs version " + ours);
}

// The last file stays loaded across starts; a file replaced on disk must be
// loaded anew, not served from what is still in memory.
TEST(MenuModule, FileChangedOnDiskIsLoadedAnew) {
    TempDir dir;
    const std::string path = dir.file("menu.so");
    // Copies under another name, then renames over the target. The rename gives the path a new
    // file and leaves the old one, which may still be mapped, unaltered. It also frees next.so,
    // which copy_file needs because it throws if its target exists.
    const auto replace_with = [&](const char* module) {
        std::filesystem::copy_file(module, dir.file("next.so"));
        std::filesystem::rename(dir.file("next.so"), path);
    };
    replace_with(TEST_MENU_MODULE);
    FakeEngine host;
    // The second round opens the same unchanged file again, so a module that is still loaded must
    // be usable too.
    for (int round = 0; round < 2; ++round) {
        auto opened = MenuModule::open(path);
        ASSERT_TRUE(std::holds_alternative<MenuModule>(opened)) << "round " << round;
        std::get<MenuModule>(opened).start(host);
    }
    EXPECT_EQ(host.store.get("test_menu_started"), "yes");

    // Had the module in memory been used, open would have succeeded and failure_for would have
    // failed the test.
    replace_with(TEST_OTHER_VERSION_MODULE);
    EXPECT_NE(failure_for(path).reason.find("boundary version"), std::string::npos);

    // A refused module must not stand in the way of a good one put at the same path later.
    replace_with(TEST_MENU_MODULE);
    EXPECT_TRUE(std::holds_alternative<MenuModule>(MenuModule::open(path)));
}

// A bare name must mean the file in the working folder: the loader would
// otherwise look only in the library paths, where it is not.
TEST(MenuModule, BareNameLoadsFromWorkingFolder) {
    const std::filesystem::path module(TEST_MENU_MODULE);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(module.parent_path());
    auto result = MenuModule::open(module.filename().string());
    // The working folder belongs to the whole process, so it is put back before the check.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::holds_alternative<MenuModule>(result));
}

}  // namespace
}  // namespace vellmora::testing
