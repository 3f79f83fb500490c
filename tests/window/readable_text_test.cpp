// What a player must be able to read: every Status text and the About text
// whole at the usual window sizes, as the host itself measures them (it logs
// "text: ..." for a label it had to cut, a text box that scrolls and rich
// text it clipped), and texts of any length drawn without failing.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <tuple>

#include "host_harness.h"
#include "trace_harness.h"

namespace vellmora::testing {
namespace {

struct Size {
    int width;
    int height;
};

std::ostream& operator<<(std::ostream& out, const Size& s) {
    return out << s.width << "x" << s.height;
}

const Size window_sizes[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {800, 600},
                             {720, 1280}, {1080, 1920}, {560, 1000}};

// A menu folder beside the test: the built menu and its images, and a
// world.json of the test's own.
std::filesystem::path menu_folder(const TempDir& dir, const std::string& world_json) {
    auto folder = dir.path() / "menu";
    std::filesystem::create_directories(folder);
    const auto built = menu_file().parent_path();
    std::filesystem::copy_file(menu_file(), folder / "init.so");
    for (const char* image : {"icon.png", "background.png"})
        std::filesystem::copy_file(built / image, folder / image);
    write_file(folder / "world.json", world_json);
    return folder / "init.so";
}

// A build that names no world address and no sign-up or reset page.
const std::string bare_world =
    R"({"app_name": "Vellmora", "game": "Vellmora", "world": "Emberfall"})";

struct StatusCase {
    std::string name;
    bool bare;  // run on bare_world instead of the sample build
    std::vector<std::string> script;
    std::string status;
};

std::ostream& operator<<(std::ostream& out, const StatusCase& c) { return out << c.name; }

// Every Status text the menu sets.
const std::vector<StatusCase>& status_cases() {
    static const std::vector<StatusCase> cases{
        {"no_name",
         false,
         {R"({"submit": {"name": "", "password": "", "play": "Play"}})"},
         "Type your player name."},
        {"no_password",
         false,
         {R"({"submit": {"name": "alice", "password": "", "play": "Play"}})"},
         "Type your password."},
        {"no_world_address",
         true,
         {R"({"submit": {"name": "alice", "password": "pw", "play": "Play"}})"},
         "This build has no world address (world.json missing)."},
        {"sign_up_opens",
         false,
         {R"({"submit": {"signup": "Sign up"}})"},
         "Sign up opens in your web browser."},
        {"reset_opens",
         false,
         {R"({"submit": {"forgot": "Forgot password"}})"},
         "Forgot password opens in your web browser."},
        {"privacy_opens",
         false,
         {R"({"submit": {"about": "About"}})", R"({"submit": {"privacy": "Privacy policy"}})",
          R"({"submit": {"back": "Back"}})"},
         "Privacy policy opens in your web browser."},
        {"deletion_opens",
         false,
         {R"({"submit": {"about": "About"}})", R"({"submit": {"deletion": "Request deletion"}})",
          R"({"submit": {"back": "Back"}})"},
         "Account deletion request opens in your web browser."},
        {"sign_up_not_set",
         true,
         {R"({"submit": {"signup": "Sign up"}})"},
         "Sign up is not set in this build."},
        {"reset_not_set",
         true,
         {R"({"submit": {"forgot": "Forgot password"}})"},
         "Forgot password is not set in this build."},
    };
    return cases;
}

std::string joined_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// The host, drawing a screen into a picture, with an opener for web pages
// that opens nothing.
HostRun screenshot(const TempDir& dir, Size size, const std::vector<std::string>& script,
                   std::vector<std::string> extra = {}) {
    auto bin = dir.path() / "bin";
    std::filesystem::create_directories(bin);
    write_file(bin / "xdg-open", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    write_file(dir.file("script.jsonl"), joined_lines(script));
    std::vector<std::string> args{
        "--settings",   dir.file("settings.txt"),
        "--screenshot", dir.file("out.png"),
        "--size",       std::to_string(size.width) + "," + std::to_string(size.height),
        "--script",     dir.file("script.jsonl")};
    args.insert(args.end(), extra.begin(), extra.end());
    return run_host(args, {{"PATH", bin.string() + ":/usr/bin:/bin"}});
}

// What the host logs of texts it could not show whole.
std::vector<std::string> unfitting(const HostRun& run) {
    return lines_starting(run.stderr_text, "text: ");
}

class StatusText : public ::testing::TestWithParam<std::tuple<StatusCase, Size>> {};

TEST_P(StatusText, IsShownWholeOnTheMainScreen) {
    const auto& [status, size] = GetParam();
    TempDir dir;
    std::vector<std::string> extra;
    if (status.bare) extra = {"--set", "main_menu_script=" + menu_folder(dir, bare_world).string()};
    HostRun run = screenshot(dir, size, status.script, extra);
    ASSERT_FALSE(run.timed_out);
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    EXPECT_TRUE(unfitting(run).empty()) << run.stderr_text;
}

std::string status_case_name(const ::testing::TestParamInfo<std::tuple<StatusCase, Size>>& info) {
    const StatusCase& status = std::get<0>(info.param);
    const Size& size = std::get<1>(info.param);
    return status.name + "_" + std::to_string(size.width) + "x" + std::to_string(size.height);
}

INSTANTIATE_TEST_SUITE_P(EverySizeAndStatus, StatusText,
                         ::testing::Combine(::testing::ValuesIn(status_cases()),
                                            ::testing::ValuesIn(window_sizes)),
                         status_case_name);

// The scripts above do reach their Status texts: the trace host, which
// writes the forms out, shows each one.
TEST(StatusTextScripts, EachSetsTheStatusItNames) {
    for (const auto& status : status_cases()) {
        SCOPED_TRACE(status.name);
        TempDir dir;
        std::vector<std::string> args;
        if (status.bare)
            args = {"--set", "main_menu_script=" + menu_folder(dir, bare_world).string()};
        auto run = vellmora::testing::run_trace(args, joined_lines(status.script));
        auto shows = vellmora::testing::find_all(run.lines, "show");
        ASSERT_FALSE(shows.empty()) << run.stderr_text;
        const std::string last = shows.back().dump();
        EXPECT_NE(last.find(nlohmann::json(status.status).dump()), std::string::npos) << last;
    }
}

class AboutText : public ::testing::TestWithParam<Size> {};

TEST_P(AboutText, IsShownWholeWithoutScrolling) {
    TempDir dir;
    HostRun run = screenshot(dir, GetParam(), {R"({"submit": {"about": "About"}})"});
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    EXPECT_NE(run.stderr_text.find("buttons: Back, Privacy policy"), std::string::npos);
    EXPECT_TRUE(unfitting(run).empty()) << run.stderr_text;
}

INSTANTIATE_TEST_SUITE_P(EverySize, AboutText, ::testing::ValuesIn(window_sizes),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// Long texts from outside: what a server sends back, and what a build's
// world.json holds.
struct LongTextCase {
    std::string name;
    std::vector<std::string> args;
    std::string world_json;  // empty: the sample build
    std::vector<std::string> script;
    std::string logged;  // the host's line about the long text
};

std::ostream& operator<<(std::ostream& out, const LongTextCase& c) { return out << c.name; }

std::string repeated(const std::string& piece, std::size_t size) {
    std::string text;
    text.reserve(size + piece.size());
    while (text.size() < size) text += piece;
    return text;
}

class LongText : public ::testing::TestWithParam<LongTextCase> {};

TEST_P(LongText, IsDrawnScrolledOrClippedWithoutFailing) {
    const LongTextCase& c = GetParam();
    TempDir dir;
    std::vector<std::string> extra = c.args;
    if (!c.world_json.empty()) {
        extra.push_back("--set");
        extra.push_back("main_menu_script=" + menu_folder(dir, c.world_json).string());
    }
    HostRun run = screenshot(dir, {1280, 720}, c.script, extra);
    ASSERT_FALSE(run.timed_out);
    ASSERT_EQ(run.status, 0) << run.stderr_text.substr(0, 2000);
    EXPECT_FALSE(lines_starting(run.stderr_text, c.logged).empty())
        << run.stderr_text.substr(0, 2000);
}

std::string world_with(const std::string& key, const std::string& text) {
    return nlohmann::json{
        {"app_name", "Vellmora"}, {key, text}, {"server", "play.example"}, {"port", 30000}}
        .dump();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LongText,
    ::testing::Values(LongTextCase{"error_message_of_one_word",
                                   {"--error-message", std::string(50'000, 'x')},
                                   "",
                                   {},
                                   "text: text box scrolls"},
                      LongTextCase{"error_message_of_words",
                                   {"--error-message", repeated("timed out ", 50'000)},
                                   "",
                                   {},
                                   "text: text box scrolls"},
                      LongTextCase{"about_with_a_long_publisher",
                                   {},
                                   world_with("publisher", std::string(30'000, 'P')),
                                   {R"({"submit": {"about": "About"}})"},
                                   "text: text box scrolls"},
                      LongTextCase{"game_name_of_a_world_json_near_its_size_limit",
                                   {},
                                   world_with("game", repeated("Vellmora ", 900'000)),
                                   {},
                                   "text: rich text clipped to its rect"},
                      LongTextCase{"about_of_a_world_json_near_its_size_limit",
                                   {},
                                   world_with("publisher", std::string(900'000, 'P')),
                                   {R"({"submit": {"about": "About"}})"},
                                   "text: text box scrolls"}),
    [](const auto& info) { return info.param.name; });

std::optional<Size> png_size(const std::string& path) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(IMG_Load(path.c_str()),
                                                                SDL_FreeSurface);
    if (!loaded) return std::nullopt;
    return Size{loaded->w, loaded->h};
}

TEST(SmallWindow, IsMadeNoSmallerThanTheSizeEveryScreenReadsAt) {
    TempDir dir;
    HostRun run = screenshot(dir, {300, 200}, {});
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    auto size = png_size(dir.file("out.png"));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 560);
    EXPECT_EQ(size->height, 480);
    EXPECT_TRUE(unfitting(run).empty()) << run.stderr_text;
}

TEST(SmallWindow, EveryStatusTextStillFits) {
    for (const auto& status : status_cases()) {
        SCOPED_TRACE(status.name);
        TempDir dir;
        std::vector<std::string> extra;
        if (status.bare)
            extra = {"--set", "main_menu_script=" + menu_folder(dir, bare_world).string()};
        HostRun run = screenshot(dir, {560, 480}, status.script, extra);
        ASSERT_EQ(run.status, 0) << run.stderr_text;
        EXPECT_TRUE(unfitting(run).empty()) << run.stderr_text;
    }
}

}  // namespace
}  // namespace vellmora::testing
