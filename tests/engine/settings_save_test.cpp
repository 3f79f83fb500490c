// A failed save leaves the previous file as it was and no temporary file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "settings/settings_store.h"
#include "temp_dir.h"
#include "unprivileged.h"

namespace vellmora {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

int entries_in(const std::filesystem::path& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

SettingsStore store_with_big_value() {
    SettingsStore store;
    store.set("big", std::string(64 * 1024, 'x'));
    return store;
}

TEST(SettingsSave, ReadOnlyFolderGivesMessageAndKeepsFile) {
    TempDir dir;
    const std::string path = dir.file("settings.txt");
    write_file(path, "old = 1\n");
    // Read-only for everyone, the unprivileged user a root test drops to included.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    SettingsStore store = store_with_big_value();
    const auto error = testing::run_unprivileged([&] { return store.save(path).value_or(""); });
    ::chmod(dir.path().c_str(), 0700);
    ASSERT_TRUE(error.has_value()) << "the save could not run without privileges";
    EXPECT_NE(error->find(path), std::string::npos) << *error;
    EXPECT_NE(error->find("Permission denied"), std::string::npos) << *error;
    EXPECT_EQ(read_file(path), "old = 1\n");
}

TEST(SettingsSave, MissingFolderGivesMessage) {
    TempDir dir;
    const std::string path = dir.file("no-such-folder/settings.txt");
    const auto error = store_with_big_value().save(path);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(path), std::string::npos) << *error;
    EXPECT_NE(error->find("No such file or directory"), std::string::npos) << *error;
}

// The file size limit makes the write of the temporary file fail half way,
// as a full disk would.
TEST(SettingsSave, WriteFailureKeepsFileAndRemovesTemporary) {
    TempDir dir;
    const std::string path = dir.file("settings.txt");
    write_file(path, "old = 1\n");

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto error = store_with_big_value().save(path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, old_handler);

    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(path), std::string::npos) << *error;
    EXPECT_NE(error->find("File too large"), std::string::npos) << *error;
    EXPECT_EQ(read_file(path), "old = 1\n");
    EXPECT_EQ(entries_in(dir.path()), 1);
}

// A folder in the target's place makes the final rename fail after the
// temporary file has been fully written.
TEST(SettingsSave, RenameFailureRemovesTemporary) {
    TempDir dir;
    const std::string path = dir.file("settings.txt");
    std::filesystem::create_directory(path);
    write_file(path + "/inside", "kept");
    const auto error = store_with_big_value().save(path);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(path), std::string::npos) << *error;
    EXPECT_EQ(read_file(path + "/inside"), "kept");
    EXPECT_EQ(entries_in(dir.path()), 1);
}

TEST(SettingsSave, ReplacesFileKeepingItsPermissions) {
    TempDir dir;
    const std::string path = dir.file("settings.txt");
    write_file(path, "old = 1\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    SettingsStore store;
    ASSERT_EQ(store.load(path), std::nullopt);
    store.set("old", "2");
    ASSERT_EQ(store.save(path), std::nullopt);
    EXPECT_EQ(read_file(path), "old = 2\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries_in(dir.path()), 1);
}

TEST(SettingsSave, RelativePathSavesInWorkingFolder) {
    TempDir dir;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    SettingsStore store;
    store.set("a", "1");
    const auto error = store.save("settings.txt");
    std::filesystem::current_path(previous);
    ASSERT_EQ(error, std::nullopt);
    EXPECT_EQ(read_file(dir.file("settings.txt")), "a = 1\n");
}

}  // namespace
}  // namespace vellmora
