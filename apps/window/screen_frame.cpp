#include "screen_frame.h"

#include <algorithm>

#include "theme.h"

namespace vellmora::window {

float screen_text_px(WindowSize window) {
    return std::clamp(static_cast<float>(std::min(window.width, window.height)) / 26.0f, 13.0f,
                      40.0f);
}

void begin_screen(const char* id, WindowSize window, const Fonts& fonts) {
    ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::GetBackgroundDrawList()->AddRectFilledMultiColor(
        viewport->Pos,
        ImVec2(viewport->Pos.x + viewport->Size.x, viewport->Pos.y + viewport->Size.y),
        theme::screen_top, theme::screen_top, theme::screen_bottom, theme::screen_bottom);
    float px = screen_text_px(window);
    float width = std::min(viewport->Size.x * 0.86f, px * 26.0f);
    ImGui::SetNextWindowPos(
        ImVec2(viewport->Pos.x + viewport->Size.x / 2, viewport->Pos.y + viewport->Size.y / 2),
        ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0), ImVec2(width, viewport->Size.y));
    theme::push_card_style(px);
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
    theme::pop_card_style();
}

bool screen_button(const std::string& label, ClickTargets& targets, bool primary) {
    if (primary) theme::push_primary_button();
    bool pressed = ImGui::Button(label.c_str(), ImVec2(-FLT_MIN, 0));
    if (primary) theme::pop_primary_button();
    ImVec2 min = ImGui::GetItemRectMin();
    ImVec2 max = ImGui::GetItemRectMax();
    targets.insert_or_assign(label, Point{(min.x + max.x) / 2, (min.y + max.y) / 2});
    return pressed;
}

}  // namespace vellmora::window
