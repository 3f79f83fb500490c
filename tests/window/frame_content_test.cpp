// A frame whose draws equal the last presented one's is not drawn again, so
// every change that shows on screen must make the content differ, and a frame
// drawn the same way twice must not.
#include "frame_content.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <functional>
#include <string>

namespace vellmora::window {
namespace {

// What one frame draws, with the pieces a case may change.
struct Scene {
    ImVec2 display{640, 480};
    ImU32 text_color = IM_COL32(0xf2, 0xf4, 0xf8, 0xff);
    float text_x = 20;
    std::string text = "Player name";
    ImTextureID texture = reinterpret_cast<ImTextureID>(1);
    ImVec4 clip{0, 0, 640, 480};
    bool panel = true;
    ImU32 panel_color = IM_COL32(0, 0, 0, 0x66);
};

const ImVec2 panel_min{10, 10};
const ImVec2 panel_max{300, 200};
const ImVec2 text_at{20, 240};

class ImGuiFrames {
public:
    ImGuiFrames() {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    }
    ~ImGuiFrames() { ImGui::DestroyContext(context_); }
    ImGuiFrames(const ImGuiFrames&) = delete;
    ImGuiFrames& operator=(const ImGuiFrames&) = delete;

    FrameContent draw(const Scene& scene) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = scene.display;
        io.DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        ImDrawList& list = *ImGui::GetBackgroundDrawList();
        list.PushClipRect(ImVec2(scene.clip.x, scene.clip.y), ImVec2(scene.clip.z, scene.clip.w));
        list.AddImage(scene.texture, ImVec2(0, 0), scene.display);
        if (scene.panel) list.AddRectFilled(panel_min, panel_max, scene.panel_color, 4);
        list.AddText(ImVec2(scene.text_x, text_at.y), scene.text_color, scene.text.c_str());
        list.PopClipRect();
        ImGui::Render();
        FrameContent content;
        content.capture(*ImGui::GetDrawData());
        content.index_triangles(*ImGui::GetDrawData());
        return content;
    }

private:
    ImGuiContext* context_;
};

bool inside(const PixelArea& inner, const PixelArea& outer) {
    return inner.min_x >= outer.min_x && inner.min_y >= outer.min_y && inner.max_x <= outer.max_x &&
           inner.max_y <= outer.max_y;
}

struct ChangeCase {
    std::string name;
    std::function<void(Scene&)> change;
};

std::ostream& operator<<(std::ostream& out, const ChangeCase& c) { return out << c.name; }

class AChangeOnScreenIsSeen : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(AChangeOnScreenIsSeen, ContentDiffers) {
    ImGuiFrames frames;
    Scene changed;
    GetParam().change(changed);
    EXPECT_FALSE(frames.draw(Scene{}) == frames.draw(changed));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, AChangeOnScreenIsSeen,
    ::testing::Values(ChangeCase{"text_colour_as_on_hover",
                                 [](Scene& s) { s.text_color = IM_COL32(0xff, 0xff, 0xff, 0xff); }},
                      ChangeCase{"text_moved_by_one_pixel", [](Scene& s) { s.text_x += 1; }},
                      ChangeCase{"one_character_typed", [](Scene& s) { s.text += "a"; }},
                      ChangeCase{"another_texture_same_geometry",
                                 [](Scene& s) { s.texture = reinterpret_cast<ImTextureID>(2); }},
                      ChangeCase{"only_the_clip_rect", [](Scene& s) { s.clip.z = 320; }},
                      ChangeCase{"window_resized", [](Scene& s) { s.display = ImVec2(800, 600); }},
                      ChangeCase{"an_element_gone", [](Scene& s) { s.panel = false; }}),
    [](const auto& info) { return info.param.name; });

TEST(FrameContent, TheSameDrawingTwiceIsTheSameFrame) {
    ImGuiFrames frames;
    FrameContent first = frames.draw(Scene{});
    FrameContent second = frames.draw(Scene{});
    EXPECT_TRUE(first == second);
}

TEST(FrameContent, AFrameForgottenMatchesNothing) {
    ImGuiFrames frames;
    FrameContent presented = frames.draw(Scene{});
    presented.forget();
    EXPECT_FALSE(presented == frames.draw(Scene{}));
    EXPECT_FALSE(FrameContent{} == FrameContent{});
}

// Where only some shapes change, only their pixels need drawing again; where
// more than shapes change, the whole frame does.
TEST(FrameContent, ATypedCharacterChangesOnlyItsLine) {
    ImGuiFrames frames;
    FrameContent before = frames.draw(Scene{});
    Scene typed;
    typed.text += "a";
    auto area = frames.draw(typed).changed_area(before);
    ASSERT_TRUE(area);
    const float line = ImGui::GetFontSize();
    EXPECT_TRUE(inside(*area, {text_at.x, text_at.y - 2, 640, text_at.y + line + 2}))
        << area->min_x << "," << area->min_y << " " << area->max_x << "," << area->max_y;
    EXPECT_FALSE(area->empty());
}

TEST(FrameContent, AHoveredColourChangesTheShapesBounds) {
    ImGuiFrames frames;
    FrameContent before = frames.draw(Scene{});
    Scene hovered;
    hovered.panel_color = IM_COL32(0x20, 0x20, 0x20, 0x80);
    auto area = frames.draw(hovered).changed_area(before);
    ASSERT_TRUE(area);
    // The panel, its anti-aliased rim and a pixel of rounding; not the text.
    EXPECT_TRUE(inside({panel_min.x, panel_min.y, panel_max.x, panel_max.y}, *area));
    EXPECT_TRUE(
        inside(*area, {panel_min.x - 3, panel_min.y - 3, panel_max.x + 3, panel_max.y + 3}));
}

TEST(FrameContent, AnElementGoneChangesWhereItWas) {
    ImGuiFrames frames;
    FrameContent before = frames.draw(Scene{});
    Scene gone;
    gone.panel = false;
    auto area = frames.draw(gone).changed_area(before);
    ASSERT_TRUE(area);
    EXPECT_TRUE(
        inside(*area, {panel_min.x - 3, panel_min.y - 3, panel_max.x + 3, panel_max.y + 3}));
}

class AWholeFrameChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(AWholeFrameChange, HasNoPartialArea) {
    ImGuiFrames frames;
    FrameContent before = frames.draw(Scene{});
    Scene changed;
    GetParam().change(changed);
    EXPECT_FALSE(frames.draw(changed).changed_area(before));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, AWholeFrameChange,
    ::testing::Values(ChangeCase{"window_resized", [](Scene& s) { s.display = ImVec2(800, 600); }},
                      ChangeCase{"another_texture",
                                 [](Scene& s) { s.texture = reinterpret_cast<ImTextureID>(2); }},
                      ChangeCase{"another_clip_rect", [](Scene& s) { s.clip.z = 320; }}),
    [](const auto& info) { return info.param.name; });

// The area drawn again never cuts through a glyph or an image, which the
// software renderer would copy a pixel off, nor leaves the grid.
TEST(FrameContent, APartialAreaTakesWholeGlyphsOnItsGrid) {
    ImGuiFrames frames;
    FrameContent frame = frames.draw(Scene{});
    // A sliver through the middle of the text's first glyph and of the
    // panel; the backdrop image is the caller's to line up.
    const PixelArea sliver{text_at.x + 2, text_at.y + 4, text_at.x + 3, text_at.y + 5};
    auto grown = frame.whole_pictures(sliver, 4, reinterpret_cast<const void*>(1));
    ASSERT_TRUE(grown);
    const float line = ImGui::GetFontSize();
    EXPECT_LE(grown->min_x, text_at.x);
    EXPECT_LE(grown->min_y, text_at.y);
    EXPECT_GE(grown->max_y, text_at.y + line * 0.7f);
    EXPECT_LT(grown->max_x, 640);  // not the whole backdrop
    for (float edge : {grown->min_x, grown->min_y, grown->max_x, grown->max_y})
        EXPECT_EQ(std::fmod(edge, 4.0f), 0.0f) << edge;

    // Flat shapes are cut exactly: a sliver of the panel alone stays small.
    const PixelArea in_panel{100, 100, 101, 101};
    auto panel = frame.whole_pictures(in_panel, 4, reinterpret_cast<const void*>(1));
    ASSERT_TRUE(panel);
    EXPECT_EQ(*panel, (PixelArea{100, 100, 104, 104}));
}

TEST(FrameContent, NoPartialAreaAgainstAnUnknownOrUnindexedFrame) {
    ImGuiFrames frames;
    FrameContent forgotten = frames.draw(Scene{});
    forgotten.forget();
    Scene typed;
    typed.text += "a";
    EXPECT_FALSE(frames.draw(typed).changed_area(forgotten));

    FrameContent unindexed;
    frames.draw(Scene{});
    unindexed.capture(*ImGui::GetDrawData());
    EXPECT_FALSE(frames.draw(typed).changed_area(unindexed));
}

}  // namespace
}  // namespace vellmora::window
