// The settings file is only ever the old one or the new one: a save cut off
// at any point by SIGKILL, and a save the file system refuses, never leave a
// broken file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "settings/settings_store.h"
#include "test_files.h"
#include "unprivileged.h"

namespace vellmora::testing {
namespace {

namespace fs = std::filesystem;

using ScratchDir = vellmora::testing::TempDir;
using vellmora::testing::read_file;
using vellmora::testing::write_file;

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

// Two versions of a settings file that differ in every line and in length, so
// that any mix or cut of the two reads as neither.
SettingsStore generation(char mark, std::size_t value_length) {
    SettingsStore store;
    for (int i = 0; i < 400; ++i)
        store.set("key_" + std::to_string(i), std::string(value_length, mark));
    store.set("name", std::string("player ") + mark);
    return store;
}

// What a store writes, saved once on its own.
std::string text_of(const SettingsStore& store) {
    ScratchDir dir;
    const std::string path = dir.file("settings.conf");
    if (SettingsStore(store).save(path)) std::abort();
    return read_file(path);
}

// The values a file holds.
std::map<std::string, std::string> values_in(const std::string& path) {
    SettingsStore loaded;
    if (loaded.load(path)) std::abort();
    return loaded.all();
}

// A saving child that no failed check can leave running behind the test.
class SavingChild {
public:
    explicit SavingChild(pid_t pid) : pid_(pid) {}
    ~SavingChild() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    SavingChild(const SavingChild&) = delete;
    SavingChild& operator=(const SavingChild&) = delete;

    // Kills the child now; how it ended.
    int kill() {
        int status = 0;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_;
};

// The child saves the two versions in turn until it is killed; the parent
// kills it after a different delay each round, from before its first write to
// well into its loop, and reads what is left.
TEST(SettingsFileKilledMidSave, LeavesTheOldOrTheNewFileEveryTime) {
    const SettingsStore old_version = generation('o', 40);
    const SettingsStore new_version = generation('n', 57);
    const std::string old_text = text_of(old_version);
    const std::string new_text = text_of(new_version);

    ScratchDir dir;
    const std::string path = dir.file("settings.conf");
    ASSERT_EQ(SettingsStore(old_version).save(path), std::nullopt);

    constexpr int rounds = 120;
    for (int round = 0; round < rounds; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            if (::write(ready[1], "r", 1) != 1) ::_exit(2);
            // Copies, so that each save has the whole version to write.
            for (unsigned i = 0;; ++i)
                (void)SettingsStore(i % 2 == 0 ? new_version : old_version).save(path);
        }
        SavingChild saving(child);
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        // Spread over a few saves' worth of time, stepping unevenly so the
        // kill lands at many different points of a save.
        std::this_thread::sleep_for(std::chrono::microseconds((round * 997) % 12000));
        const int status = saving.kill();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;

        const std::string text = read_file(path);
        ASSERT_TRUE(text == old_text || text == new_text)
            << "round " << round << ": a file of " << text.size() << " bytes that is neither";
        SettingsStore loaded;
        ASSERT_EQ(loaded.load(path), std::nullopt) << "round " << round;
        EXPECT_EQ(loaded.all(), (text == old_text ? old_version : new_version).all())
            << "round " << round;
    }

    // A killed save may leave its temporary file, but only under a hidden name
    // that nothing reads as settings.
    for (const auto& name : names_in(dir.path()))
        EXPECT_TRUE(name == "settings.conf" || name.starts_with(".settings.conf.")) << name;
}

// A fault the file system puts in a save's way, and how to take it away again.
struct SaveFault {
    const char* name;
    const char* reason;      // the system's words for it, which the message must carry
    bool needs_permissions;  // root writes through permissions, so the case cannot run
    // Returns the target path and the file that must stay as it was.
    std::function<std::pair<std::string, std::string>(const ScratchDir&)> arrange;
    std::function<void(const ScratchDir&)> lift;
};

// A size limit stands in for a full disk: the write fails part way with
// EFBIG, as it would with ENOSPC, and the kernel's SIGXFSZ is ignored so the
// failure comes back as an error.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t old_handler_ = SIG_DFL;
};

const std::string previous_text = "# my settings\nname = player o\nenable_waving_water = true\n";

std::vector<SaveFault> save_faults() {
    return {
        {"FolderIsARegularFile", "Not a directory", false,
         [](const ScratchDir& dir) {
             write_file(dir.file("config"), previous_text);
             return std::pair{dir.file("config") + "/settings.conf", dir.file("config")};
         },
         [](const ScratchDir& dir) {
             fs::remove(dir.file("config"));
             fs::create_directory(dir.file("config"));
         }},
        {"ReadOnlyFolder", "Permission denied", true,
         [](const ScratchDir& dir) {
             fs::create_directory(dir.file("config"));
             const std::string path = dir.file("config") + "/settings.conf";
             write_file(path, previous_text);
             // Read-only for everyone, and reachable for the unprivileged user
             // that a root test saves as.
             fs::permissions(dir.path(), fs::perms::others_read | fs::perms::others_exec,
                             fs::perm_options::add);
             fs::permissions(dir.file("config"), fs::perms::owner_read | fs::perms::owner_exec |
                                                     fs::perms::others_read |
                                                     fs::perms::others_exec);
             return std::pair{path, path};
         },
         [](const ScratchDir& dir) { fs::permissions(dir.file("config"), fs::perms::owner_all); }},
    };
}

void PrintTo(const SaveFault& fault, std::ostream* out) { *out << fault.name; }

class SettingsFileRefusedSave : public ::testing::TestWithParam<SaveFault> {};

TEST_P(SettingsFileRefusedSave, NamesTheFileAndReasonAndKeepsThePreviousFile) {
    const SaveFault& fault = GetParam();
    ScratchDir dir;
    const auto [path, guarded] = fault.arrange(dir);
    const std::vector<std::string> before = names_in(dir.path());
    SettingsStore store = generation('n', 57);
    // A later save lays the store's values over what the file holds.
    auto expected =
        fs::is_regular_file(path) ? values_in(path) : std::map<std::string, std::string>{};
    for (const auto& [key, value] : store.all()) expected[key] = value;

    const auto error = fault.needs_permissions
                           ? vellmora::testing::run_unprivileged([&store, target = path] {
                                 return store.save(target).value_or("");
                             })
                           : store.save(path);
    ASSERT_TRUE(error && !error->empty());
    EXPECT_NE(error->find(path), std::string::npos) << *error;
    EXPECT_NE(error->find(fault.reason), std::string::npos) << *error;
    EXPECT_EQ(read_file(guarded), previous_text);
    EXPECT_EQ(names_in(dir.path()), before) << "a temporary file was left";

    // The store still holds its changes, so the next save once the fault is
    // gone writes them all.
    fault.lift(dir);
    ASSERT_EQ(store.save(path), std::nullopt);
    EXPECT_EQ(values_in(path), expected);
}

INSTANTIATE_TEST_SUITE_P(Faults, SettingsFileRefusedSave, ::testing::ValuesIn(save_faults()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFileOnFullDisk, KeepsThePreviousFileAndSavesOnceThereIsRoom) {
    ScratchDir dir;
    const std::string path = dir.file("settings.conf");
    write_file(path, previous_text);
    SettingsStore store = generation('n', 57);

    std::optional<std::string> error;
    {
        const FileSizeLimit limit(4096);
        error = store.save(path);
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(path), std::string::npos) << *error;
    EXPECT_NE(error->find("File too large"), std::string::npos) << *error;
    EXPECT_EQ(read_file(path), previous_text);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"settings.conf"});

    // The changes were not lost with the failed save; the file's own lines
    // stay around them.
    ASSERT_EQ(store.save(path), std::nullopt);
    auto expected = store.all();
    expected.emplace("enable_waving_water", "true");
    EXPECT_EQ(values_in(path), expected);
    EXPECT_TRUE(read_file(path).starts_with("# my settings\n"));
}

// Two instances on one file: each loads it, changes its own keys and saves,
// in turn; then the first saves again, as at its exit. Every change either
// made survives, and a key both changed holds the last save's value.
struct TwoInstances {
    const char* name;
    std::string before;  // the file both load
    std::function<void(SettingsStore&)> first;
    std::function<void(SettingsStore&)> second;
    std::map<std::string, std::string> after;
};

void PrintTo(const TwoInstances& both, std::ostream* out) { *out << both.name; }

class TwoInstancesOneFile : public ::testing::TestWithParam<TwoInstances> {};

TEST_P(TwoInstancesOneFile, KeepBothInstancesChanges) {
    const TwoInstances& both = GetParam();
    ScratchDir dir;
    const std::string path = dir.file("settings.conf");
    write_file(path, both.before);
    SettingsStore first;
    SettingsStore second;
    ASSERT_EQ(first.load(path), std::nullopt);
    ASSERT_EQ(second.load(path), std::nullopt);

    both.first(first);
    ASSERT_EQ(first.save(path), std::nullopt);
    both.second(second);
    ASSERT_EQ(second.save(path), std::nullopt);
    ASSERT_EQ(first.save(path), std::nullopt);

    EXPECT_EQ(values_in(path), both.after);
    EXPECT_TRUE(read_file(path).starts_with("# mine\n")) << read_file(path);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TwoInstancesOneFile,
    ::testing::Values(TwoInstances{"different_keys_set",
                                   "# mine\nname = alice\n",
                                   [](SettingsStore& s) { s.set("fov", "90"); },
                                   [](SettingsStore& s) { s.set("volume", "3"); },
                                   {{"name", "alice"}, {"fov", "90"}, {"volume", "3"}}},
                      TwoInstances{"one_removes_the_other_sets",
                                   "# mine\nname = alice\nold = 1\n",
                                   [](SettingsStore& s) { s.remove("old"); },
                                   [](SettingsStore& s) { s.set("name", "bob"); },
                                   {{"name", "bob"}}},
                      TwoInstances{"same_key_last_save_wins",
                                   "# mine\nname = alice\n",
                                   [](SettingsStore& s) { s.set("name", "bob"); },
                                   [](SettingsStore& s) { s.set("name", "carol"); },
                                   {{"name", "carol"}}},
                      // The first's change was saved already; its exit save must not
                      // write it again over the second's.
                      TwoInstances{"a_saved_change_is_not_written_again",
                                   "# mine\nname = alice\n",
                                   [](SettingsStore& s) { s.set("name", "bob"); },
                                   [](SettingsStore& s) {
                                       s.set("name", "carol");
                                       s.set("fov", "90");
                                   },
                                   {{"name", "carol"}, {"fov", "90"}}},
                      TwoInstances{"one_removes_what_the_other_leaves",
                                   "# mine\nname = alice\nfov = 70\n",
                                   [](SettingsStore& s) { s.set("fov", "90"); },
                                   [](SettingsStore& s) { s.remove("name"); },
                                   {{"fov", "90"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Many processes saving at once: the lock keeps any of them from writing
// over a file another has changed since it read it.
TEST(SettingsFileSavedByManyProcessesAtOnce, KeepsEveryProcesssKeys) {
    ScratchDir dir;
    const std::string path = dir.file("settings.conf");
    write_file(path, "# mine\n");
    constexpr int processes = 8;
    constexpr int saves = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SettingsStore store;
            if (store.load(path)) ::_exit(2);
            for (int i = 0; i < saves; ++i) {
                store.set("p" + std::to_string(p) + "_" + std::to_string(i), "v");
                if (store.save(path)) ::_exit(3);
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(values_in(path).size(), static_cast<std::size_t>(processes * saves));
}

// A file the user may not read (left root's after one run with sudo): its
// store stays empty, and a save must not put that empty store over it.
TEST(SettingsFileThatCannotBeRead, IsNotSavedOver) {
    ScratchDir dir;
    const std::string path = dir.file("settings.conf");
    write_file(path, previous_text);
    // Unreadable for the unprivileged user a root test runs as, and for the
    // owner otherwise; the folder stays writable for both.
    fs::permissions(path, fs::perms::owner_write);
    fs::permissions(dir.path(), fs::perms::all);
    const auto outcome = vellmora::testing::run_unprivileged([&] {
        SettingsStore store;
        const auto load_error = store.load(path);
        store.set("name", "player n");
        const auto save_error = store.save(path);
        return std::string(load_error ? "load failed" : "load passed") + "; " +
               save_error.value_or("saved");
    });
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->starts_with("load failed; Could not save the settings file " + path))
        << *outcome;
    EXPECT_NE(outcome->find("Permission denied"), std::string::npos) << *outcome;
    EXPECT_EQ(read_file(path), previous_text);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"settings.conf"});
}

TEST(SettingsFileByteOrderMark, IsKeptOnSaveAndNotAddedToAFileWithoutOne) {
    const std::string bom = "\xEF\xBB\xBF";
    for (const std::string& start : {bom, std::string()}) {
        ScratchDir dir;
        const std::string path = dir.file("settings.conf");
        write_file(path, start + "# mine\nname = alice\n");
        SettingsStore store;
        ASSERT_EQ(store.load(path), std::nullopt);
        EXPECT_EQ(store.get("name"), "alice");
        store.set("fov", "90");
        ASSERT_EQ(store.save(path), std::nullopt);
        EXPECT_EQ(read_file(path), start + "# mine\nname = alice\nfov = 90\n");
    }
}

}  // namespace
}  // namespace vellmora::testing
