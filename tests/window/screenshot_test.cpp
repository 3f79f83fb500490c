// Screenshot mode renders every screen without a display.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "host_harness.h"

namespace vellmora::testing {
namespace {

// Holds what the checks need of a picture, so the surface can be freed before they run.
struct Png {
    int width = 0;
    int height = 0;
    std::size_t colours = 0;  // distinct colours over a grid of samples
};

// Gives nullopt both when the file cannot be loaded and when it cannot be converted, so a caller
// has to test the result before reading its fields.
std::optional<Png> read_png(const std::string& path) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(IMG_Load(path.c_str()),
                                                                SDL_FreeSurface);
    if (!loaded) return std::nullopt;
    // The conversion makes a second surface with one 32-bit value per pixel whatever the file's
    // own format, so that two pixels can be compared as whole numbers. Each surface has its own
    // owner and is freed on every return.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!surface) return std::nullopt;
    Png png{surface->w, surface->h, 0};
    std::set<Uint32> colours;
    // Samples every fourth pixel of every fourth row, so a 1280 by 720 picture gives 320 * 180 =
    // 57,600 samples. The pitch is a row's length in bytes; dividing by 4 turns it into pixels,
    // and using it instead of the width keeps rows right even if they are padded.
    for (int y = 0; y < surface->h; y += 4)
        for (int x = 0; x < surface->w; x += 4)
            colours.insert(static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x]);
    png.colours = colours.size();
    return png;
}

// The script line that submits the main form through Play; the cases that reach a game, or what
// follows one, begin with it.
const std::string login = R"({"submit": {"name": "alice", "password": "pw", "play": "Play"}})";

// One run of the host and what it must give. The args go after the common ones, and each script
// entry becomes one line of the script file; with no entries, no --script is passed. The name also
// becomes the test's name, so it must be unique and hold only letters, digits and underscores.
struct ScreenCase {
    std::string name;
    int width;
    int height;
    std::vector<std::string> args;
    std::vector<std::string> script;
    std::string shows;  // a host log line that only this screen gives
};

// GoogleTest prints a case through this; without it, the parameter would appear as raw bytes in
// the test output.
std::ostream& operator<<(std::ostream& out, const ScreenCase& screen) { return out << screen.name; }

class ScreenshotOfEachScreen : public ::testing::TestWithParam<ScreenCase> {};

// Runs the host once for a case, then checks the exit, the log and the picture in that order. The
// log tells which screen was shown, which the size and the number of colours cannot.
TEST_P(ScreenshotOfEachScreen, WritesAPictureOfTheWindowsSizeThatShowsTheScreen) {
    const ScreenCase& screen = GetParam();
    TempDir dir;
    // The settings path is named here but the test never creates the file, so finding it at the
    // end means that the host saved it. The size is passed as one argument, such as "1280,720".
    std::vector<std::string> args{
        "--settings",   dir.file("settings.txt"),
        "--screenshot", dir.file("out.png"),
        "--size",       std::to_string(screen.width) + "," + std::to_string(screen.height)};
    args.insert(args.end(), screen.args.begin(), screen.args.end());
    // Every entry ends with a newline, so a case with a login and a game end gives a file of two
    // JSON lines, in the order they are to happen.
    if (!screen.script.empty()) {
        std::string text;
        for (const auto& line : screen.script) text += line + "\n";
        write_file(dir.file("script.jsonl"), text);
        args.insert(args.end(), {"--script", dir.file("script.jsonl")});
    }

    HostRun run = run_host(args);
    // These two stop the test at once, since a host that hung or failed has no picture worth
    // judging.
    ASSERT_FALSE(run.timed_out);
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    EXPECT_NE(run.stderr_text.find(screen.shows), std::string::npos) << run.stderr_text;
    // The ASSERT on the next line must stay ahead of the size checks, which read through the
    // optional.
    auto png = read_png(dir.file("out.png"));
    ASSERT_TRUE(png) << IMG_GetError();
    EXPECT_EQ(png->width, screen.width);
    EXPECT_EQ(png->height, screen.height);
    // Text, images and controls give many colours; a failed draw gives one.
    EXPECT_GT(png->colours, 40u);
    // Showing a screen changes no setting, so nothing is saved.
    EXPECT_FALSE(std::filesystem::exists(dir.file("settings.txt")));
}

// Some expected texts end in a newline to pin the end of the button list: "buttons: Back\n"
// matches the settings screen but not "buttons: Back, Privacy policy" of the about screen. The
// cases whose menu cannot start still expect status 0 and a picture of many colours, because the
// failure has to be shown on a screen too. The closing lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenshotOfEachScreen,
    ::testing::Values(
        ScreenCase{"main_landscape",
                   1280,
                   720,
                   {},
                   {},
                   "showing a form with buttons: Play, Sign up, Forgot password, About, Settings"},
        ScreenCase{"main_portrait", 720, 1280, {}, {}, "buttons: Play, Sign up"},
        ScreenCase{"main_small", 800, 600, {}, {}, "buttons: Play, Sign up"},
        ScreenCase{"about",
                   1280,
                   720,
                   {},
                   {R"({"submit": {"about": "About"}})"},
                   "buttons: Back, Privacy policy"},
        ScreenCase{"settings",
                   720,
                   1280,
                   {},
                   {R"({"submit": {"settings": "Settings"}})"},
                   "menu: showing a form with buttons: Back\n"},
        ScreenCase{"error_from_the_record",
                   1280,
                   720,
                   {"--error-message", "Server closed."},
                   {},
                   "menu: showing a form with buttons: OK\n"},
        ScreenCase{"reconnect_from_the_record",
                   1280,
                   720,
                   {"--reconnect-request"},
                   {},
                   "buttons: Reconnect"},
        ScreenCase{"game", 1280, 720, {}, {login}, "game: joining"},
        // Fullscreen on a 4K and an 8K monitor: the backdrop spans the whole window.
        ScreenCase{"game_4k", 3840, 2160, {}, {login}, "game: joining"},
        ScreenCase{"game_8k", 7680, 4320, {}, {login}, "game: joining"},
        ScreenCase{"error_after_a_game",
                   800,
                   600,
                   {},
                   {login, R"({"game_ends": {"error_message": "Kicked."}})"},
                   "menu: showing a form with buttons: OK\n"},
        ScreenCase{"reconnect_after_a_game",
                   720,
                   1280,
                   {},
                   {login, R"({"game_ends": {"reconnect_request": true}})"},
                   "buttons: Reconnect"},
        // The reconnect request comes before the error message in choosing
        // the screen, so a game that ends with both asks to reconnect.
        ScreenCase{
            "reconnect_over_an_error_after_a_game",
            1280,
            720,
            {},
            {login, R"({"game_ends": {"error_message": "Kicked.", "reconnect_request": true}})"},
            "buttons: Reconnect"},
        ScreenCase{"menu_that_does_not_start",
                   800,
                   600,
                   {"--set", "main_menu_script=/nonexistent/init.so"},
                   {},
                   "Could not open the menu file /nonexistent/init.so"},
        ScreenCase{"menu_that_does_not_start_4k",
                   3840,
                   2160,
                   {"--set", "main_menu_script=/nonexistent/init.so"},
                   {},
                   "Could not open the menu file /nonexistent/init.so"},
        ScreenCase{"menu_that_does_not_start_8k",
                   7680,
                   4320,
                   {"--set", "main_menu_script=/nonexistent/init.so"},
                   {},
                   "Could not open the menu file /nonexistent/init.so"},
        ScreenCase{"menu_built_for_another_boundary_version",
                   800,
                   600,
                   {"--set", "main_menu_script=" + std::string(OTHER_VERSION_MENU)},
                   {},
                   "menu: cannot start: the menu file was built for boundary version"}),
    [](const auto& info) { return info.param.name; });

// Runs a copy of the menu in a directory where one image holds plain text and the other does not
// exist. Neither may fail the run.
TEST(ScreenshotInput, BrokenImagesAreLoggedOnceAndDrawnAsPlaceholders) {
    TempDir dir;
    auto menu_dir = dir.path() / "menu";
    std::filesystem::create_directory(menu_dir);
    // The menu is copied so that its directory can hold the bad images; the log lines expected
    // below name paths in that same directory.
    std::filesystem::copy_file(menu_file(), menu_dir / "init.so");
    std::filesystem::copy_file(menu_file().parent_path() / "world.json", menu_dir / "world.json");
    write_file(menu_dir / "icon.png", "not a picture");
    // background.png is missing altogether.

    HostRun run = run_host({"--settings", dir.file("settings.txt"), "--set",
                            "main_menu_script=" + (menu_dir / "init.so").string(), "--screenshot",
                            dir.file("out.png")});
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    // Exactly one line: none would hide the problem, and more would mean the image is tried again
    // after it failed.
    EXPECT_EQ(
        lines_starting(run.stderr_text, "image: cannot load \"" + (menu_dir / "icon.png").string())
            .size(),
        1u)
        << run.stderr_text;
    EXPECT_EQ(lines_starting(run.stderr_text,
                             "image: cannot load \"" + (menu_dir / "background.png").string())
                  .size(),
              1u)
        << run.stderr_text;
    EXPECT_TRUE(read_png(dir.file("out.png")));
}

TEST(ScreenshotInput, ABadScriptLineIsReportedAndTheRestStillRuns) {
    TempDir dir;
    write_file(dir.file("script.jsonl"), "{not json\n{\"submit\": {\"about\": \"About\"}}\n");
    HostRun run = run_host({"--settings", dir.file("settings.txt"), "--screenshot",
                            dir.file("out.png"), "--script", dir.file("script.jsonl")});
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    EXPECT_EQ(lines_starting(run.stderr_text, "script: line 1:").size(), 1u) << run.stderr_text;
    EXPECT_NE(run.stderr_text.find("buttons: Back, Privacy policy"), std::string::npos);
}

}  // namespace
}  // namespace vellmora::testing
