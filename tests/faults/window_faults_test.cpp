// The window host under bad input and a refusing disk, run as a child: texts
// from world.json that would forge log lines, a file-size limit during the
// settings save, a settings file the user may not read.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host_harness.h"
#include "unprivileged.h"

namespace vellmora::window::testing {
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

}  // namespace
}  // namespace vellmora::window::testing
