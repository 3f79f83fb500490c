#include "form_view.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <array>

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

std::string widget_id(const char* kind, const form::Element& element, std::size_t index) {
    return std::string("##") + kind + ":" + element.name.value_or("") + ":" + std::to_string(index);
}

bool has_field(const form::Form& form, const std::string& name) {
    return std::any_of(form.elements.begin(), form.elements.end(), [&](const form::Element& e) {
        return e.name == name &&
               (e.type == form::ElementType::field || e.type == form::ElementType::password);
    });
}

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

    // The field being typed in keeps the keyboard when the new form keeps
    // its text; otherwise ImGui's copy of the old text must not be written
    // back over the new one.
    auto kept = fields_.adopt(form);
    std::optional<std::string> keep_active;
    if (active_field_ && kept.contains(*active_field_)) keep_active = active_field_;
    if (!keep_active) wipe_imgui_text_edit_state();

    if (form.focus && (form.focus->forced || !keep_active))
        pending_focus_ = form.focus->name;
    else if (pending_focus_ && !has_field(form, *pending_focus_))
        pending_focus_.reset();
    frozen_ = false;
    form_ = std::move(form);
}

void FormView::clear() {
    fields_.clear();
    wipe_imgui_text_edit_state();
    form_.reset();
    rich_.clear();
    text_boxes_.clear();
    reported_.clear();
    active_field_.reset();
    pending_focus_.reset();
    frozen_ = false;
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
                            draw.normal_px * theme::panel_rounding);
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
    if (pending_focus_ == name) {
        ImGui::SetKeyboardFocusHere();
        pending_focus_.reset();
    }
    ImGui::SetCursorScreenPos(box.min);
    ImGui::SetNextItemWidth(box.size.x);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, padding_for(box.size.y, draw.normal));
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue;
    std::string id = widget_id("field", element, draw.index);
    bool entered = false;
    if (element.type == form::ElementType::password) {
        SecretBuffer& secret = fields_.secret(name);
        entered = ImGui::InputText(id.c_str(), secret.data(), secret.size(),
                                   flags | ImGuiInputTextFlags_Password);
    } else {
        entered = ImGui::InputText(id.c_str(), &fields_.text(name), flags);
    }
    ImGui::PopStyleVar();
    if (ImGui::IsItemActive()) draw.active = name;
    if (entered) {
        if (element.enter_keeps_open)
            pending_focus_ = name;
        else
            frozen_ = true;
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
    if (!text_boxes_[draw.index].draw(id.c_str(), element.text, draw.box.size, sizes, theme::text))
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
            return;  // drawn over the whole window, not in a rect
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

    ImDrawList& back = *ImGui::GetBackgroundDrawList();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    std::optional<Submission> submitted;
    std::optional<std::string> active;

    for (std::size_t index = 0; index < form_->elements.size(); ++index) {
        const form::Element& element = form_->elements[index];
        if (element.type == form::ElementType::tint) {
            if (element.color)
                back.AddRectFilled(
                    viewport->Pos,
                    ImVec2(viewport->Pos.x + viewport->Size.x, viewport->Pos.y + viewport->Size.y),
                    to_u32(*element.color));
            continue;
        }
        if (!element.rect) continue;
        ElementDraw draw{context,   list,  box_of(*element.rect, place), index, normal_px, normal,
                         submitted, active};
        draw_element(element, draw);
    }

    ImGui::EndDisabled();
    ImGui::PopStyleVar();
    ImGui::PopFont();
    ImGui::End();
    active_field_ = active;
    return submitted;
}

}  // namespace vellmora::window
