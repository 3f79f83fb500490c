#include "form_view.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "imgui_text_state.h"
#include "layout.h"
#include "rich_text_view.h"
#include "text_fit.h"
#include "theme.h"

namespace vellmora::window {
namespace {

ImU32 to_u32(form::Color color) { return IM_COL32(color.r, color.g, color.b, color.a); }

struct Box {
    ImVec2 min;
    ImVec2 size;
    ImVec2 max() const { return {min.x + size.x, min.y + size.y}; }
};

Box box_of(const form::Rect& rect, const FormPlacement& place) {
    return {
        ImVec2(static_cast<float>(place.x(rect.x)), static_cast<float>(place.y(rect.y))),
        ImVec2(static_cast<float>(place.length(rect.w)), static_cast<float>(place.length(rect.h)))};
}

// ImGui sizes a frame by its font and padding; this pads a widget so that it
// fills the height the form gave it.
ImVec2 padding_for(float height, const ImFont* font) {
    float pad_y = std::max(1.0f, (height - font->FontSize) / 2);
    return {font->FontSize * 0.35f, pad_y};
}

// Centred, uncropped: the image keeps its aspect inside its rect.
void draw_fitted(ImDrawList& list, const Image& image, const Box& box) {
    float scale = std::min(box.size.x / static_cast<float>(image.width),
                           box.size.y / static_cast<float>(image.height));
    ImVec2 size(image.width * scale, image.height * scale);
    ImVec2 min(box.min.x + (box.size.x - size.x) / 2, box.min.y + (box.size.y - size.y) / 2);
    list.AddImage(image.texture, min, ImVec2(min.x + size.x, min.y + size.y));
}

struct Sized {
    ImFont* font;
    float px;
};

// A caption that does not fit at its size is drawn smaller rather than cut
// off: long words in a narrow button stay readable.
Sized fit_width(const Fonts& fonts, FontSize wanted, bool bold, float normal_px,
                const std::string& text, float width) {
    constexpr FontSize smaller[] = {FontSize::big, FontSize::large, FontSize::normal,
                                    FontSize::small};
    Sized fitted{fonts.get(wanted, bold), normal_px * size_factor(wanted)};
    for (FontSize size : smaller) {
        if (size_factor(size) > size_factor(wanted)) continue;
        fitted = {fonts.get(size, bold), normal_px * size_factor(size)};
        if (fitted.font->CalcTextSizeA(fitted.px, FLT_MAX, 0, text.c_str()).x <= width) break;
    }
    return fitted;
}

// One line, centred in the rect's height; what does not fit even at the
// small size is cut with an ellipsis. False when it was cut.
bool draw_line_of_text(ImDrawList& list, const Fonts& fonts, FontSize wanted, const Box& box,
                       const std::string& text, ImU32 color) {
    FittedLine line = fit_line(fonts, wanted, false, text, box.size.x);
    float y = box.min.y + (box.size.y - line.px) / 2;
    ImVec4 clip(box.min.x, box.min.y - line.px, box.max().x, box.max().y + line.px);
    draw_fitted_line(list, line, ImVec2(box.min.x, y), color, &clip);
    return !line.cut;
}

// A control's ImGui id follows its kind and name, not its place in the
// form: a redraw that adds a status line before it keeps the field ImGui is
// editing.
std::string widget_id(const char* kind, const form::Element& element, std::size_t index) {
    if (element.name) return std::string("##") + kind + ":" + *element.name;
    return std::string("##") + kind + "#" + std::to_string(index);
}

bool is_text_field(const form::Element* element) {
    return element != nullptr && (element->type == form::ElementType::field ||
                                  element->type == form::ElementType::password);
}

// The keyboard's control: a ring just outside it, thick enough to see at
// every size.
void draw_focus_ring(ImDrawList& list, float normal_px, ImVec2 min, ImVec2 max, ImU32 color) {
    float thickness = std::max(2.0f, normal_px * theme::focus_ring_share);
    float out = thickness / 2;
    list.AddRect(ImVec2(min.x - out, min.y - out), ImVec2(max.x + out, max.y + out), color,
                 normal_px * theme::focus_ring_rounding, 0, thickness);
}

// ImGui needs one drawing to act on a focus request and one more to show it.
constexpr int focus_landing_frames = 2;

}  // namespace

void FormView::show(const std::string& text) {
    form::Form form = form::parse(text);
    for (const auto& error : form.errors) log_.warning("form: " + error);

    rich_.assign(form.elements.size(), std::nullopt);
    text_boxes_.assign(form.elements.size(), TextBoxView{});
    reported_.assign(form.elements.size(), false);
    for (std::size_t i = 0; i < form.elements.size(); ++i)
        if (form.elements[i].type == form::ElementType::rich_text)
            rich_[i] = form::parse_rich_text(form.elements[i].text);

    ScreenIdentity identity = identity_of(form);
    auto kept = fields_.adopt(form);
    FocusBefore before;
    before.same_screen = form_.has_value() && identity == identity_;
    before.current = focus_;
    before.entered_in = entered_in_;
    before.empty = [this](std::string_view name) { return fields_.empty(name); };
    std::optional<std::string> focus = focus_on_show(form, before);

    // ImGui's edit of a field goes on only while that field keeps both the
    // keyboard and its text; otherwise its copy of the old text must not be
    // written back over the new one, and the keyboard is placed afresh.
    bool editing_on = active_field_ && focus == active_field_ && kept.contains(*active_field_);
    if (!editing_on) {
        wipe_imgui_text_edit_state();
        active_field_.reset();
        focus_request_ = focus.has_value();
    }
    awaiting_focus_ = 0;
    field_left_ = false;
    entered_in_.reset();
    press_focused_ = false;
    frozen_ = false;
    form_ = std::move(form);
    identity_ = std::move(identity);
    std::string captions;
    for (const auto& caption : button_captions())
        captions += (captions.empty() ? "" : ", ") + caption;
    log_.info("menu: showing a form with buttons: " + captions);
    set_focus(std::move(focus));
}

void FormView::clear() {
    fields_.clear();
    wipe_imgui_text_edit_state();
    form_.reset();
    rich_.clear();
    identity_ = {};
    text_boxes_.clear();
    reported_.clear();
    active_field_.reset();
    focus_.reset();
    focus_request_ = false;
    awaiting_focus_ = 0;
    field_left_ = false;
    entered_in_.reset();
    press_focused_ = false;
    frozen_ = false;
}

void FormView::set_focus(std::optional<std::string> name) {
    if (name == focus_) return;
    focus_ = std::move(name);
    if (focus_) log_.info("window: keyboard on " + *focus_);
}

bool FormView::focus_on_field() const {
    return form_ && focus_ && is_text_field(find_control(*form_, *focus_));
}

bool FormView::focus_on_press_control() const {
    return form_ && focus_ && !frozen_ && find_control(*form_, *focus_) && !focus_on_field();
}

void FormView::move_focus(bool backwards) {
    if (!form_ || frozen_) return;
    auto next = next_control(*form_, focus_, backwards);
    if (!next) return;
    set_focus(std::move(next));
    focus_request_ = true;
    awaiting_focus_ = 0;
    field_left_ = false;
}

std::optional<form::Size> FormView::size() const { return form_ ? form_->size : std::nullopt; }

Submission FormView::leave() const { return {fields_.fields(), std::nullopt, true}; }

std::vector<std::string> FormView::secret_names() const {
    std::vector<std::string> names;
    if (!form_) return names;
    for (const auto& element : form_->elements)
        if (element.type == form::ElementType::password && element.name)
            names.push_back(*element.name);
    return names;
}

std::vector<form::Color> FormView::tints() const {
    std::vector<form::Color> tints;
    if (!form_) return tints;
    for (const auto& element : form_->elements)
        if (element.type == form::ElementType::tint && element.color)
            tints.push_back(*element.color);
    return tints;
}

std::vector<std::string> FormView::button_captions() const {
    std::vector<std::string> captions;
    if (!form_) return captions;
    for (const auto& element : form_->elements)
        if (element.type == form::ElementType::button) captions.push_back(element.text);
    return captions;
}

// What one element's drawing needs besides the element itself.
struct FormView::ElementDraw {
    const DrawContext& context;
    ImDrawList& list;
    Box box;
    std::size_t index;
    float normal_px;
    ImFont* normal;
    // What the frame has gathered so far.
    std::optional<Submission>& submitted;
    std::optional<std::string>& active;
};

void FormView::submit_all(ElementDraw& draw, Submission submission) {
    if (draw.submitted) return;  // one submission per frame: the first thing the player did
    Fields all = fields_.fields();
    all.merge(submission.fields);
    submission.fields = std::move(all);
    draw.submitted = std::move(submission);
}

void FormView::draw_panel(const form::Element& element, ElementDraw& draw) {
    draw.list.AddRectFilled(draw.box.min, draw.box.max(),
                            to_u32(element.color.value_or(theme::panel)),
                            theme::corner(draw.normal_px * theme::panel_rounding));
}

void FormView::draw_image(const form::Element& element, ElementDraw& draw) {
    draw_fitted(draw.list, draw.context.images.get(element.text), draw.box);
}

void FormView::report_unfitting(std::size_t index, const char* what, const std::string& text) {
    if (index >= reported_.size() || reported_[index]) return;
    reported_[index] = true;
    log_.info(std::string("text: ") + what + ": " + quoted_start(text));
}

void FormView::draw_rich_text_element(const form::Element& element, ElementDraw& draw) {
    if (!rich_[draw.index]) return;
    if (!draw_rich_text(draw.list, *rich_[draw.index], {draw.box.min, draw.box.max()},
                        draw.normal_px, draw.context.fonts, theme::text))
        report_unfitting(draw.index, "rich text clipped to its rect", element.text);
}

void FormView::draw_label(const form::Element& element, ElementDraw& draw) {
    if (!draw_line_of_text(draw.list, draw.context.fonts,
                           element.large ? FontSize::large : FontSize::normal, draw.box,
                           element.text, theme::text))
        report_unfitting(draw.index, "label cut to its width", element.text);
}

void FormView::draw_field(const form::Element& element, ElementDraw& draw) {
    if (!element.name) return;
    const std::string& name = *element.name;
    const Box& box = draw.box;
    if (!element.label.empty()) {
        float px = draw.normal_px * size_factor(FontSize::small);
        draw.list.AddText(draw.context.fonts.get(FontSize::small), px,
                          ImVec2(box.min.x, box.min.y - px * 1.25f), theme::field_caption,
                          element.label.c_str());
    }
    bool has_keyboard = focus_ == name && find_control(*form_, name) == &element;
    if (has_keyboard && focus_request_ && !frozen_) {
        ImGui::SetKeyboardFocusHere();
        focus_request_ = false;
        awaiting_focus_ = focus_landing_frames;
    }
    ImGui::SetCursorScreenPos(box.min);
    ImGui::SetNextItemWidth(box.size.x);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, padding_for(box.size.y, draw.normal));
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue;
    std::string id = widget_id("field", element, draw.index);
    bool entered = false;
    if (element.type == form::ElementType::password) {
        SecretBuffer& secret = fields_.secret(name);
        // Any length: the buffer grows through ImGui's resize callback,
        // wiping each smaller copy it leaves.
        entered = ImGui::InputText(
            id.c_str(), secret.data(), secret.capacity(),
            flags | ImGuiInputTextFlags_Password | ImGuiInputTextFlags_CallbackResize,
            grow_secret_buffer, &secret);
    } else {
        entered = ImGui::InputText(id.c_str(), &fields_.text(name), flags);
    }
    draw_caret_of_last_item(element.type == form::ElementType::password,
                            std::max(2.0f, std::round(draw.normal_px * theme::caret_share)),
                            theme::text);
    ImGui::PopStyleVar();
    // Given the keyboard by the host rather than by a click: ImGui selected
    // the whole text, which the next keystroke would replace.
    if (ImGui::IsItemActivated() && awaiting_focus_ > 0 && !ImGui::IsMouseClicked(0))
        put_caret_at_end_of_last_item();
    if (ImGui::IsItemActive()) draw.active = name;
    if (has_keyboard && !frozen_)
        draw_focus_ring(draw.list, draw.normal_px, box.min, box.max(), theme::field_focus_border);
    if (entered) {
        entered_in_ = name;
        if (!element.enter_keeps_open) frozen_ = true;
        submit_all(draw, {{}, EnterMark{name}, false});
    }
}

void FormView::draw_button(const form::Element& element, ElementDraw& draw) {
    if (!element.name) return;
    const Box& box = draw.box;
    float room = box.size.x - draw.normal_px * 0.6f;
    Sized sized =
        fit_width(draw.context.fonts, element.primary ? FontSize::large : FontSize::normal,
                  element.primary, draw.normal_px, element.text, room);
    ImGui::PushFont(sized.font);
    if (element.primary) theme::push_primary_button();
    ImGui::SetCursorScreenPos(box.min);
    std::string id = element.text + widget_id("button", element, draw.index);
    bool pressed = ImGui::Button(id.c_str(), box.size);
    if (element.primary) theme::pop_primary_button();
    ImGui::PopFont();
    if (focus_ == element.name && find_control(*form_, *element.name) == &element && !frozen_) {
        draw_focus_ring(draw.list, draw.normal_px, box.min, box.max(), theme::focus_ring);
        pressed = pressed || press_focused_;
    }
    draw.context.targets.insert_or_assign(
        element.text, Point{box.min.x + box.size.x / 2, box.min.y + box.size.y / 2});
    if (pressed) submit_all(draw, {{{*element.name, element.text}}, std::nullopt, false});
}

// A text too tall for its box at the normal size is drawn at the small
// size when that shows it whole; past that it scrolls at the normal size.
void FormView::draw_text_box(const form::Element& element, ElementDraw& draw) {
    ImGui::SetCursorScreenPos(draw.box.min);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(draw.normal_px * 0.25f, draw.normal_px * 0.15f));
    std::string id = widget_id("text_box", element, draw.index);
    const Fonts& fonts = draw.context.fonts;
    const std::array<ImFont*, 2> sizes{fonts.get(FontSize::normal), fonts.get(FontSize::small)};
    // With the small size standing in for a frame, the box is laid out again
    // once it is rasterised: only then is a box that scrolls told.
    if (!text_boxes_[draw.index].draw(id.c_str(), element.text, draw.box.size, sizes,
                                      theme::text) &&
        fonts.built(FontSize::small))
        report_unfitting(draw.index, "text box scrolls", element.text);
    ImGui::PopStyleVar();
}

void FormView::draw_checkbox(const form::Element& element, ElementDraw& draw) {
    if (!element.name) return;
    const Box& box = draw.box;
    float frame = std::min(box.size.y, draw.normal_px * 1.6f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, padding_for(frame, draw.normal));
    ImGui::SetCursorScreenPos(ImVec2(box.min.x, box.min.y + (box.size.y - frame) / 2));
    bool& checked = fields_.checked(*element.name);
    std::string id = element.text + widget_id("checkbox", element, draw.index);
    bool toggled = ImGui::Checkbox(id.c_str(), &checked);
    ImGui::PopStyleVar();
    if (focus_ == element.name && find_control(*form_, *element.name) == &element && !frozen_) {
        draw_focus_ring(draw.list, draw.normal_px, ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                        theme::focus_ring);
        if (press_focused_ && !toggled) {
            checked = !checked;
            toggled = true;
        }
    }
    draw.context.targets.insert_or_assign(element.text,
                                          Point{box.min.x + frame / 2, box.min.y + box.size.y / 2});
    // A toggle is its own submission: no field rides along.
    if (toggled && !draw.submitted)
        draw.submitted =
            Submission{{{*element.name, checked ? "true" : "false"}}, std::nullopt, false};
}

void FormView::draw_element(const form::Element& element, ElementDraw& draw) {
    switch (element.type) {
        case form::ElementType::tint:
            return;  // part of the host's backdrop (tints()), not of a rect
        case form::ElementType::panel:
            return draw_panel(element, draw);
        case form::ElementType::image:
            return draw_image(element, draw);
        case form::ElementType::rich_text:
            return draw_rich_text_element(element, draw);
        case form::ElementType::label:
            return draw_label(element, draw);
        case form::ElementType::field:
        case form::ElementType::password:
            return draw_field(element, draw);
        case form::ElementType::button:
            return draw_button(element, draw);
        case form::ElementType::text_box:
            return draw_text_box(element, draw);
        case form::ElementType::checkbox:
            return draw_checkbox(element, draw);
    }
}

std::optional<Submission> FormView::draw(const DrawContext& context) {
    if (!form_) return std::nullopt;
    FormPlacement place = place_form(form_->size, context.window);
    float normal_px = static_cast<float>(place.length(default_text_height));
    ImFont* normal = context.fonts.get(FontSize::normal);

    ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("##form", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleVar(2);
    ImGui::PushFont(normal);
    ImGui::PushStyleVar(ImGuiStyleVar_DisabledAlpha, 1.0f);
    ImGui::BeginDisabled(frozen_);

    ImDrawList& list = *ImGui::GetWindowDrawList();
    std::optional<Submission> submitted;
    std::optional<std::string> active;
    // The keyboard moved to a button or checkbox: no field keeps typing.
    if (focus_request_ && !focus_on_field()) {
        wipe_imgui_text_edit_state();
        focus_request_ = false;
    }

    for (std::size_t index = 0; index < form_->elements.size(); ++index) {
        const form::Element& element = form_->elements[index];
        if (!element.rect) continue;
        ElementDraw draw{context,   list,  box_of(*element.rect, place), index, normal_px, normal,
                         submitted, active};
        draw_element(element, draw);
    }

    ImGui::EndDisabled();
    ImGui::PopStyleVar();
    ImGui::PopFont();
    ImGui::End();
    press_focused_ = false;
    focus_request_ = false;  // a field not drawn this time cannot take it
    if (awaiting_focus_ > 0) --awaiting_focus_;
    if (active) {
        // A field ImGui has just made active: the player clicked into it, or
        // a request landed. One still active from before is only the field
        // the keyboard is leaving.
        if (active != active_field_) set_focus(active);
        if (active == focus_) awaiting_focus_ = 0;
        field_left_ = false;
    } else {
        // A click on a button, or Enter, took ImGui's keyboard from the
        // field; once nothing is held any more it goes back, as the player
        // left it.
        if (active_field_ && active_field_ == focus_) field_left_ = true;
        if (field_left_ && focus_on_field() && !frozen_ && !ImGui::IsAnyItemActive() &&
            !ImGui::IsMouseDown(0)) {
            field_left_ = false;
            focus_request_ = true;
        }
    }
    active_field_ = active;
    return submitted;
}

}  // namespace vellmora::window
