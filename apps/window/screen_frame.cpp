#include "screen_frame.h"

#include <algorithm>
#include <cmath>

namespace vellmora::window {

float screen_text_px(WindowSize window) {
    return std::clamp(static_cast<float>(std::min(window.width, window.height)) / 26.0f, 13.0f,
                      40.0f);
}

namespace {

// SDL's software renderer fills a triangle with per-vertex colours in fixed
// point that overflows for large triangles: one window-sized pair of them
// crashes it at 3840x2160. So the backdrop's top-to-bottom gradient is drawn
// as bands small enough that no triangle comes near that.
constexpr float kMaxBandPixels = 1 << 20;

ImU32 mix(const ImVec4& top, const ImVec4& bottom, float at) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(top.x + (bottom.x - top.x) * at, top.y + (bottom.y - top.y) * at,
               top.z + (bottom.z - top.z) * at, top.w + (bottom.w - top.w) * at));
}

void draw_backdrop(const ImGuiViewport& viewport) {
    const ImVec4 top = ImGui::ColorConvertU32ToFloat4(IM_COL32(0x1d, 0x24, 0x33, 0xff));
    const ImVec4 bottom = ImGui::ColorConvertU32ToFloat4(IM_COL32(0x0e, 0x11, 0x18, 0xff));
    const float width = std::max(viewport.Size.x, 1.0f);
    const float height = viewport.Size.y;
    const float band = std::max(1.0f, std::floor(kMaxBandPixels / width));
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    for (float y = 0; y < height; y += band) {
        const float next = std::min(y + band, height);
        const ImU32 upper = mix(top, bottom, y / height);
        const ImU32 lower = mix(top, bottom, next / height);
        list->AddRectFilledMultiColor(ImVec2(viewport.Pos.x, viewport.Pos.y + y),
                                      ImVec2(viewport.Pos.x + width, viewport.Pos.y + next), upper,
                                      upper, lower, lower);
    }
}

}  // namespace

void begin_screen(const char* id, WindowSize window, const Fonts& fonts) {
    ImGuiViewport* viewport = ImGui::GetMainViewport();
    draw_backdrop(*viewport);
    float px = screen_text_px(window);
    float width = std::min(viewport->Size.x * 0.86f, px * 26.0f);
    ImGui::SetNextWindowPos(
        ImVec2(viewport->Pos.x + viewport->Size.x / 2, viewport->Pos.y + viewport->Size.y / 2),
        ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0), ImVec2(width, viewport->Size.y));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(px * 1.2f, px * 1.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(px * 0.5f, px * 0.55f));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(px * 0.5f, px * 0.4f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, px * 0.4f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0x26, 0x2d, 0x3d, 0xf2));
    ImGui::Begin(id, nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::PushFont(fonts.get(FontSize::normal));
    ImGui::PushTextWrapPos(0.0f);
}

void end_screen() {
    ImGui::PopTextWrapPos();
    ImGui::PopFont();
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(4);
}

bool screen_button(const std::string& label, ClickTargets& targets, bool primary) {
    if (primary) {
        ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0x2b, 0x8a, 0x5e, 0xff));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(0x36, 0xa3, 0x71, 0xff));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(0x22, 0x70, 0x4c, 0xff));
    }
    bool pressed = ImGui::Button(label.c_str(), ImVec2(-FLT_MIN, 0));
    if (primary) ImGui::PopStyleColor(3);
    ImVec2 min = ImGui::GetItemRectMin();
    ImVec2 max = ImGui::GetItemRectMax();
    targets.insert_or_assign(label, Point{(min.x + max.x) / 2, (min.y + max.y) / 2});
    return pressed;
}

}  // namespace vellmora::window
