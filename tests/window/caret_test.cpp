// The field with the keyboard, as a player sees it at every window size: a
// lit border around it, and inside a caret drawn whole, at least two pixels
// wide (ImGui's own one-pixel line came out as two faint half-columns).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "host_harness.h"

namespace vellmora::testing {
namespace {

struct Rgb {
    int r, g, b;
};

class Picture {
public:
    explicit Picture(const std::string& path) {
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(IMG_Load(path.c_str()),
                                                                    SDL_FreeSurface);
        if (loaded)
            surface_.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    }
    bool ok() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    Rgb at(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2]};
    }

private:
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface_{nullptr, SDL_FreeSurface};
};

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < left; }
    void add(int x, int y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// The theme's border of the field being typed in.
bool focus_border(Rgb c) { return c.r == 0x6c && c.g == 0xb8 && c.b == 0xff; }
bool caret_white(Rgb c) { return c.r >= 0xe8 && c.g >= 0xe8 && c.b >= 0xe8; }

class FocusedField : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(FocusedField, ShowsItsBorderAndAWholeCaret) {
    auto [width, height] = GetParam();
    TempDir dir;
    // A fresh start: the empty name field has the keyboard.
    HostRun run =
        run_host({"--settings", dir.file("settings.txt"), "--screenshot", dir.file("out.png"),
                  "--size", std::to_string(width) + "," + std::to_string(height)});
    ASSERT_FALSE(run.timed_out);
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    Picture picture(dir.file("out.png"));
    ASSERT_TRUE(picture.ok()) << IMG_GetError();

    Box border;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (focus_border(picture.at(x, y))) border.add(x, y);
    ASSERT_FALSE(border.empty()) << "no lit border around the field";

    // Inside the border, the only white is the caret (the field is empty).
    Box caret;
    int inset = std::max(3, border.height() / 12);
    for (int y = border.top + inset; y <= border.bottom - inset; ++y)
        for (int x = border.left + inset; x <= border.right - inset; ++x)
            if (caret_white(picture.at(x, y))) caret.add(x, y);
    ASSERT_FALSE(caret.empty()) << "no caret in the field";
    EXPECT_GE(caret.width(), 2);
    EXPECT_LE(caret.width(), std::max(2, border.height() / 8));
    EXPECT_GE(caret.height(), border.height() / 3);
    // Whole: every pixel of its box is drawn.
    for (int y = caret.top; y <= caret.bottom; ++y)
        for (int x = caret.left; x <= caret.right; ++x)
            ASSERT_TRUE(caret_white(picture.at(x, y))) << "a gap in the caret at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Sizes, FocusedField,
                         ::testing::Values(std::pair{1280, 720}, std::pair{720, 1280},
                                           std::pair{800, 600}, std::pair{3840, 2160}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace vellmora::testing
