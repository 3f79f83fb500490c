// The window host's look: every colour and style constant it draws with,
// in one place so that the screens stay alike.
#pragma once

#include <imgui.h>

#include "form/form.h"

namespace vellmora::window::theme {

struct Rgba {
    unsigned char r, g, b, a;
};

// Behind everything, where nothing else is drawn.
inline constexpr Rgba clear_color{0x10, 0x13, 0x1a, 0xff};

inline constexpr ImU32 text = IM_COL32(0xf2, 0xf4, 0xf8, 0xff);
// The small caption above a field.
inline constexpr ImU32 field_caption = IM_COL32(0xc8, 0xce, 0xd8, 0xff);
// A panel that names no colour of its own.
inline constexpr form::Color panel{0, 0, 0, 0x66};
inline constexpr ImU32 text_box_background = IM_COL32(0, 0, 0, 0);
// The menu's caption in the window's corner, with a shadow to read over
// any background.
inline constexpr ImU32 menu_caption = IM_COL32(0xe8, 0xec, 0xf2, 0xff);
inline constexpr ImU32 menu_caption_shadow = IM_COL32(0, 0, 0, 0xb0);

// The host's own screens (game, notice): a dark gradient behind a card.
inline constexpr ImU32 screen_top = IM_COL32(0x1d, 0x24, 0x33, 0xff);
inline constexpr ImU32 screen_bottom = IM_COL32(0x0e, 0x11, 0x18, 0xff);
inline constexpr ImU32 screen_card = IM_COL32(0x26, 0x2d, 0x3d, 0xf2);

// The checkerboard drawn for an image that does not load.
inline constexpr Rgba placeholder_light{0x5a, 0x5f, 0x6b, 0xff};
inline constexpr Rgba placeholder_dark{0x3a, 0x3e, 0x48, 0xff};

// The keyboard's control: a ring around a button or checkbox, a lit border
// around the field being typed in. Thickness and corners as a share of the
// form's text height (never under 2 pixels).
inline constexpr ImU32 focus_ring = IM_COL32(0xff, 0xd4, 0x5c, 0xff);
inline constexpr ImU32 field_focus_border = IM_COL32(0x6c, 0xb8, 0xff, 0xff);
inline constexpr float focus_ring_share = 0.08f;
inline constexpr float focus_ring_rounding = 0.25f;
// The text caret's width, as a share of the text height (never under 2
// pixels).
inline constexpr float caret_share = 0.06f;

// Corners of the form's panels, as a share of the form's text height.
inline constexpr float panel_rounding = 0.18f;

// SDL's software renderer blends each triangle of a filled shape through a
// temporary surface the size of that triangle's bounds. A rounded rect is a
// fan of triangles that each span most of it, so rounded buttons make a frame
// about three times as costly as square ones, and a large rounded panel at
// 3840x2160 costs more than the rest of the frame. Corners are rounded only
// where a GPU draws them.
void set_rounded_corners(bool rounded);
// `radius`, or 0 while corners are square.
float corner(float radius);

// ImGui's colours and borders, once when ImGui starts.
void apply_base_style(ImGuiStyle& style);
// The sizes that follow the text, at every frame: `px` is the normal text
// height in pixels.
void apply_text_scale(ImGuiStyle& style, float px);

// The card of the host's own screens, for text `px` pixels high.
void push_card_style(float px);
void pop_card_style();

// The primary action's green, around the button that draws it.
void push_primary_button();
void pop_primary_button();

}  // namespace vellmora::window::theme
