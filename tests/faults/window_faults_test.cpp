// The window host under bad input and a refusing disk: texts from world.json
// that would forge log lines, a file-size limit during the settings save, a
// settings file the user may not read.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host_harness.h"
#include "run_settings.h"
#include "settings/settings_store.h"
#include "unprivileged.h"

namespace vellmora::testing {
namespace {

namespace fs = std::filesystem;

// A copy of the built menu beside a world.json of the test's own.
fs::path menu_with_world(const TempDir& dir, const std::string& world_json) {
    const fs::path folder = dir.path() / "menu";
    fs::create_directory(folder);
    fs::copy_file(menu_file(), folder / "init.so");
    write_file(folder / "world.json", world_json);
    return folder / "init.so";
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

struct ForgingText {
    const char* name;
    std::string world_id;   // as JSON text
    std::string logged_as;  // what the menu's log line ends in
};

std::ostream& operator<<(std::ostream& out, const ForgingText& text) { return out << text.name; }

class LogTextWithControlCharacters : public ::testing::TestWithParam<ForgingText> {};

TEST_P(LogTextWithControlCharacters, StaysOnItsOwnLineEscaped) {
    TempDir dir;
    const fs::path menu =
        menu_with_world(dir, R"({"world_id": )" + GetParam().world_id + R"(, "server": "s"})");
    HostRun run = run_host({"--settings", dir.file("settings.txt"), "--set",
                            "main_menu_script=" + menu.string(), "--log", dir.file("host.log"),
                            "--screenshot", dir.file("out.png")});
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    const std::string log = read_file(dir.file("host.log"));
    EXPECT_EQ(log, run.stderr_text);
    // Every line is one the host wrote: it starts with a level.
    for (const auto& line : lines_of(log)) {
        EXPECT_TRUE(line.starts_with("info: ") || line.starts_with("action: ") ||
                    line.starts_with("warning: ") || line.starts_with("error: "))
            << line;
    }
    EXPECT_NE(log.find("action: [vellmora_menu] loaded, world " + GetParam().logged_as + "\n"),
              std::string::npos)
        << log;
}

INSTANTIATE_TEST_SUITE_P(
    WorldIds, LogTextWithControlCharacters,
    ::testing::Values(ForgingText{"line_feed", R"("a\nerror: forged")", R"(a\nerror: forged)"},
                      ForgingText{"carriage_return", R"("a\r\nforged")", R"(a\r\nforged)"},
                      ForgingText{"terminal_escape", R"("\u001b[2Ka\u001b]0;title\u0007")",
                                  R"(\x1b[2Ka\x1b]0;title\x07)"},
                      ForgingText{"tab_and_delete", R"("a\tb\u007f")", R"(a\tb\x7f)"},
                      // The C1 controls are terminal escapes too, in their UTF-8 form.
                      ForgingText{"c1_control", R"("a\u009b31m")", R"(a\xc2\x9b31m)"},
                      ForgingText{"plain_utf8_is_kept", R"("Émberfall ✓")", "Émberfall ✓"}),
    [](const auto& info) { return info.param.name; });

// A settings file the user may not read: the run's store starts empty, and
// no save puts that over the file; the first save says so, and only it.
TEST(RunSettingsOfAnUnreadableFile, AreNeverSavedAndSaySoOnce) {
    TempDir dir;
    const std::string path = dir.file("settings.txt");
    const std::string before = "# mine\nname = alice\nenable_waving_water = true\n";
    write_file(path, before);
    fs::permissions(path, fs::perms::owner_write);
    fs::permissions(dir.path(), fs::perms::all);
    const auto said = vellmora::testing::run_unprivileged([&] {
        window::RunSettings run(path);
        SettingsStore store;
        std::string said = run.load(store) ? "load failed" : "load passed";
        store.set("name", "bob");
        for (int save = 0; save < 3; ++save) said += "; " + run.save(store).value_or("nothing");
        return said;
    });
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(said.has_value());
    EXPECT_EQ(*said, "load failed; the settings file " + path +
                         " is not saved in this run, as it could not be read at start; "
                         "nothing; nothing");
    EXPECT_EQ(read_file(path), before);
}

// Under `ulimit -f` the save at exit fails with EFBIG instead of SIGXFSZ
// killing the host: the save is reported, the old file stays, and no
// temporary file is left.
class WindowUnderAFileSizeLimit : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto started = Xvfb::start()) xvfb_.emplace(std::move(*started));
        if (!xvfb_) GTEST_SKIP() << "Xvfb is not installed or does not start";
    }
    std::optional<Xvfb> xvfb_;
};

TEST_F(WindowUnderAFileSizeLimit, ReportsTheFailedSaveAndKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.file("settings.txt");
    // Bigger than the limit, so that any save of it fails part way.
    std::string before = "# mine\n";
    while (before.size() < 64 * 1024) before += "# a long comment the user keeps in the file\n";
    before += "enable_waving_plants = false\n";
    write_file(path, before);
    write_file(dir.file("events.jsonl"),
               "{\"click\": \"Settings\"}\n{\"click\": \"Enhanced look\"}\n"
               "{\"click\": \"Back\"}\n{\"key\": \"Escape\"}\n");

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 32 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    HostRun run = run_host({"--settings", path, "--events", dir.file("events.jsonl")},
                           {{"DISPLAY", xvfb_->display()},
                            {"SDL_RENDER_DRIVER", "software"},
                            {"SDL_FRAMEBUFFER_ACCELERATION", "0"}});
    ::setrlimit(RLIMIT_FSIZE, &saved);

    ASSERT_FALSE(run.timed_out) << run.stderr_text;
    EXPECT_EQ(run.status, 0) << run.stderr_text;
    const auto errors =
        lines_starting(run.stderr_text, "settings: Could not save the settings file " + path);
    ASSERT_EQ(errors.size(), 1u) << run.stderr_text;
    EXPECT_TRUE(errors[0].ends_with("): File too large")) << errors[0];
    EXPECT_EQ(read_file(path), before);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"events.jsonl", "settings.txt"}));
}

}  // namespace
}  // namespace vellmora::testing
