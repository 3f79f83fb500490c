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
    if (store.save(path)) std::abort();
    return read_file(path);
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
    ASSERT_EQ(old_version.save(path), std::nullopt);

    constexpr int rounds = 120;
    for (int round = 0; round < rounds; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            if (::write(ready[1], "r", 1) != 1) ::_exit(2);
            for (unsigned i = 0;; ++i) (void)(i % 2 == 0 ? new_version : old_version).save(path);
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
    const SettingsStore store = generation('n', 57);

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

    // The store still holds everything, so the next save once the fault is
    // gone writes it all.
    fault.lift(dir);
    ASSERT_EQ(store.save(path), std::nullopt);
    EXPECT_EQ(read_file(path), text_of(store));
}

INSTANTIATE_TEST_SUITE_P(Faults, SettingsFileRefusedSave, ::testing::ValuesIn(save_faults()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFileOnFullDisk, KeepsThePreviousFileAndSavesOnceThereIsRoom) {
    ScratchDir dir;
    const std::string path = dir.file("settings.conf");
    write_file(path, previous_text);
    const SettingsStore store = generation('n', 57);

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

    ASSERT_EQ(store.save(path), std::nullopt);
    EXPECT_EQ(read_file(path), text_of(store));
}

}  // namespace
}  // namespace vellmora::testing
