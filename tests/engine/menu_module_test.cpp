// The engine's start-up rule for the menu file.
#include "menu_module.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fake_host.h"
#include "temp_dir.h"

namespace vellmora {
namespace {

using test::TempDir;
using test::write_file;

MenuModule::Failure failure_for(const std::optional<std::string>& setting) {
    auto result = MenuModule::open(setting);
    if (auto* failure = std::get_if<MenuModule::Failure>(&result)) return *failure;
    ADD_FAILURE() << "opened " << setting.value_or("<unset>");
    return {};
}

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
    EXPECT_EQ(failure.log, "Could not open the menu file " + path + ": No such file or directory");
}

TEST(MenuModule, FilesThatAreNotMenusAreLogged) {
    TempDir dir;
    write_file(dir.file("menu.txt"), "not a module\n");
    const std::string paths[] = {dir.file("menu.txt"), TEST_NO_ENTRY_MODULE, dir.path().string()};
    for (const std::string& path : paths) {
        const auto failure = failure_for(path);
        EXPECT_FALSE(failure.reason.empty()) << path;
        ASSERT_TRUE(failure.log.has_value()) << path;
        EXPECT_NE(failure.log->find(path), std::string::npos) << *failure.log;
    }
}

TEST(MenuModule, StartCallsEntryPointEachTime) {
    SettingsStore settings;
    StartRecord record;
    test::FakeHost host(settings, record);
    auto result = MenuModule::open(std::string(TEST_MENU_MODULE));
    ASSERT_TRUE(std::holds_alternative<MenuModule>(result));
    MenuModule moved = std::move(std::get<MenuModule>(result));
    moved.start(host);
    EXPECT_EQ(settings.get("test_menu_started"), "yes");
    settings.remove("test_menu_started");
    moved.start(host);
    EXPECT_EQ(settings.get("test_menu_started"), "yes");
}

// A bare name must mean the file in the working folder: the loader would
// otherwise look only in the library paths, where it is not.
TEST(MenuModule, BareNameLoadsFromWorkingFolder) {
    const std::filesystem::path module(TEST_MENU_MODULE);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(module.parent_path());
    auto result = MenuModule::open(module.filename().string());
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::holds_alternative<MenuModule>(result));
}

}  // namespace
}  // namespace vellmora
