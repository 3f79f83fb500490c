/*
 * Writes colours, borders and text-relative sizes into ImGui's style. apply_base_style and
 * apply_text_scale change the style they are given for good, while the push functions change it
 * until the matching pop. Radii set here go through corner, which reads one file-wide switch, so a
 * change of set_rounded_corners shows only once the sizes are applied or pushed again.
 */
#include "theme.h"

#include <cmath>

namespace vellmora::window::theme {

void apply_base_style(ImGuiStyle& style) {
    // Comes first because it sets the whole palette and would overwrite the colours below.
    ImGui::StyleColorsDark(&style);
    style.Colors[ImGuiCol_FrameBg] = ImVec4(0.08f, 0.10f, 0.15f, 0.92f);
    style.Colors[ImGuiCol_FrameBgHovered] = ImVec4(0.12f, 0.15f, 0.22f, 0.95f);
    style.Colors[ImGuiCol_FrameBgActive] = ImVec4(0.14f, 0.18f, 0.27f, 1.0f);
    style.Colors[ImGuiCol_Button] = ImVec4(0.22f, 0.26f, 0.35f, 0.92f);
    style.Colors[ImGuiCol_ButtonHovered] = ImVec4(0.30f, 0.36f, 0.48f, 0.95f);
    style.Colors[ImGuiCol_ButtonActive] = ImVec4(0.18f, 0.21f, 0.29f, 1.0f);
    style.Colors[ImGuiCol_CheckMark] = ImVec4(0.45f, 0.85f, 0.62f, 1.0f);
    style.FrameBorderSize = 1.0f;
    // Lines drawn from the font atlas come out of SDL's software renderer
    // broken into offset pieces (a text caret in two halves); drawn as
    // geometry they stay whole.
    style.AntiAliasedLinesUseTex = false;
    style.Colors[ImGuiCol_Border] = ImVec4(1, 1, 1, 0.14f);
}

namespace {
bool rounded_corners = true;
}  // namespace

void set_rounded_corners(bool rounded) { rounded_corners = rounded; }

float corner(float radius) { return rounded_corners ? radius : 0.0f; }

void apply_text_scale(ImGuiStyle& style, float px) {
    style.FrameRounding = corner(px * 0.22f);
    style.ItemInnerSpacing = ImVec2(px * 0.45f, px * 0.3f);
    // At 20 pixels of text the bar is 11 wide; TextBoxView takes this width off its lines when a
    // text scrolls.
    style.ScrollbarSize = px * 0.55f;
    style.ScrollbarRounding = corner(px * 0.3f);
    style.GrabMinSize = px * 0.5f;
}

void push_card_style(float px) {
    // Whole pixels keep the card's text on the pixel grid.
    auto whole = [px](float x, float y) { return ImVec2(std::round(px * x), std::round(px * y)); };
    // At `px` 18 the padding of 21.6 by 18 becomes 22 by 18.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, whole(1.2f, 1.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, whole(0.5f, 0.55f));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, whole(0.5f, 0.4f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, corner(px * 0.4f));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, screen_card);
}

void pop_card_style() {
    // The counts must match push_card_style, one colour and four variables, or ImGui's style
    // stacks go out of balance.
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(4);
}

void push_primary_button() {
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0x2b, 0x8a, 0x5e, 0xff));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(0x36, 0xa3, 0x71, 0xff));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(0x22, 0x70, 0x4c, 0xff));
}

// Three, one for each colour push_primary_button pushes.
void pop_primary_button() { ImGui::PopStyleColor(3); }

}  // namespace vellmora::window::theme
