// A failed save leaves the previous file as it was and no temporary file.
// The read-only folder and the full disk are in tests/faults.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "settings/settings_store.h"
#include "test_files.h"

namespace vellmora::testing {
namespace {

// Makes saves fail, or succeed under particular conditions, and then looks at what is left on
// disk. entries_in counts what lies directly in a folder, without going into subfolders, so a
// leftover temporary file shows up as one entry too many. The failing saves use a store with one
// large value and must return a message that names the target path.
int entries_in(const std::filesystem::path& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

// The value is 64 KiB, so a save that gets as far as writing has a sizeable file to put down.
SettingsStore store_with_big_value() {
    SettingsStore store;
    store.set("big", std::string(64 * 1024, 'x'));
    return store;
}

TEST(SettingsSave, MissingFolderGivesMessage) {
    TempDir dir;
    const std::string path = dir.file("no-such-folder/settings.txt");
    const auto error = store_with_big_value().save(path);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(path), std::string::npos) << *error;
    EXPECT_NE(error->find("No such file or directory"), std::string::npos) << *error;
}

// A folder in the target's place makes the final rename fail after the
// temporary file has been fully written.
TEST(SettingsSave, RenameFailureRemovesTemporary) {
    TempDir dir;
    const std::string path = dir.file("settings.txt");
    std::filesystem::create_directory(path);
    // Something inside the folder lets the test see that the failed save did not touch it.
    write_file(path + "/inside", "kept");
    const auto error = store_with_big_value().save(path);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(path), std::string::npos) << *error;
    EXPECT_EQ(read_file(path + "/inside"), "kept");
    // The one entry is the folder settings.txt itself; the file inside it is not counted. A
    // temporary left behind would make it 2.
    EXPECT_EQ(entries_in(dir.path()), 1);
}

TEST(SettingsSave, ReplacesFileKeepingItsPermissions) {
    TempDir dir;
    const std::string path = dir.file("settings.txt");
    write_file(path, "old = 1\n");
    // Differs from the 0644 a new file gets under the common umask 022, so the mode has to be
    // carried over from the old file.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    SettingsStore store;
    ASSERT_EQ(store.load(path), std::nullopt);
    store.set("old", "2");
    ASSERT_EQ(store.save(path), std::nullopt);
    EXPECT_EQ(read_file(path), "old = 2\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type, which st_mode also holds.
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
    // Put back before the checks, because a failing ASSERT returns at once and would leave the
    // process in the temporary folder.
    std::filesystem::current_path(previous);
    ASSERT_EQ(error, std::nullopt);
    EXPECT_EQ(read_file(dir.file("settings.txt")), "a = 1\n");
}

}  // namespace
}  // namespace vellmora::testing
