/*
 * Draws the frame shared by the engine's own screens: a gradient backdrop, then an auto-sized card
 * centred on it. A caller opens the card with begin_screen, adds text and screen_button calls, and
 * closes it with end_screen. Sizes derive from the window's shorter side, so the card scales with
 * the window. The caption is drawn separately, straight into a draw list.
 */
#include "screen_frame.h"

#include <algorithm>
#include <cmath>

#include "text_fit.h"
#include "theme.h"

namespace vellmora::window {

float screen_text_px(WindowSize window) {
    // A 1280x720 window gives 720 / 26, about 27.7 pixels. The limits take over below a shorter
    // side of 338 and above 1040.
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
    const ImVec4 top = ImGui::ColorConvertU32ToFloat4(theme::screen_top);
    const ImVec4 bottom = ImGui::ColorConvertU32ToFloat4(theme::screen_bottom);
    const float width = std::max(viewport.Size.x, 1.0f);
    const float height = viewport.Size.y;
    // At 3840x2160 a band is floor(1048576 / 3840) = 273 pixels high, which makes eight bands, the
    // last one 249 high. The minimum of 1 keeps the loop below advancing.
    const float band = std::max(1.0f, std::floor(kMaxBandPixels / width));
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    for (float y = 0; y < height; y += band) {
        const float next = std::min(y + band, height);
        const ImU32 upper = mix(top, bottom, y / height);
        // This is the colour the next band starts with, so no seam shows between bands.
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
    // Paddings in whole pixels keep the text on the pixel grid, where its
    // hinted glyphs are sharp.
    float px = std::round(screen_text_px(window));
    // At 1280x720 the text is 28 pixels, so the card is min(1100.8, 728) = 728 wide; in narrow
    // windows the 86% share decides instead.
    float width = std::round(std::min(viewport->Size.x * 0.86f, px * 26.0f));
    ImGui::SetNextWindowPos(
        ImVec2(viewport->Pos.x + viewport->Size.x / 2, viewport->Pos.y + viewport->Size.y / 2),
        ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // Equal minimum and maximum widths fix the width, leaving auto-resize to choose only the
    // height, up to the viewport's.
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0), ImVec2(width, viewport->Size.y));
    theme::push_card_style(px);
    ImGui::Begin(id, nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::PushFont(fonts.get(FontSize::normal));
    // Zero wraps text at the card's right edge.
    ImGui::PushTextWrapPos(0.0f);
}

void draw_caption(ImDrawList& list, const Fonts& fonts, const std::string& caption, float width) {
    if (caption.empty()) return;
    ImFont* font = fonts.caption();
    const float px = font->FontSize;
    const ImVec2 at(px * 0.6f, px * 0.4f);
    // Leaves the same margin on the right as on the left.
    FittedLine line = cut_line(font, px, caption, width - 2 * at.x);
    // The shadow goes first, one pixel down and right, so that the caption covers it.
    draw_fitted_line(list, line, ImVec2(at.x + 1, at.y + 1), theme::menu_caption_shadow);
    draw_fitted_line(list, line, at, theme::menu_caption);
}

// Undoes begin_screen in reverse order: the wrap position and font belong to the open window,
// while the card style was pushed before Begin and so is popped after End.
void end_screen() {
    ImGui::PopTextWrapPos();
    ImGui::PopFont();
    ImGui::End();
    theme::pop_card_style();
}

bool screen_button(const std::string& label, ClickTargets& targets, bool primary) {
    if (primary) theme::push_primary_button();
    // A width of -FLT_MIN stretches the button to the column's right edge.
    bool pressed = ImGui::Button(label.c_str(), ImVec2(-FLT_MIN, 0));
    if (primary) theme::pop_primary_button();
    ImVec2 min = ImGui::GetItemRectMin();
    ImVec2 max = ImGui::GetItemRectMax();
    // Stores the button's centre, taken from the item just drawn, so no other item may come
    // between. Drawing a label again replaces its old position.
    targets.insert_or_assign(label, Point{(min.x + max.x) / 2, (min.y + max.y) / 2});
    return pressed;
}

}  // namespace vellmora::window
