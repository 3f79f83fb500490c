// A frame whose draws equal the last presented one's is not drawn again, so
// every change that shows on screen must make the content differ, and a frame
// drawn the same way twice must not.
#include "frame_content.h"

#include <gtest/gtest.h>
#include <imgui.h>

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
};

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
        if (scene.panel)
            list.AddRectFilled(ImVec2(10, 10), ImVec2(300, 200), IM_COL32(0, 0, 0, 0x66), 4);
        list.AddText(ImVec2(scene.text_x, 40), scene.text_color, scene.text.c_str());
        list.PopClipRect();
        ImGui::Render();
        FrameContent content;
        content.capture(*ImGui::GetDrawData());
        return content;
    }

private:
    ImGuiContext* context_;
};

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

}  // namespace
}  // namespace vellmora::window
