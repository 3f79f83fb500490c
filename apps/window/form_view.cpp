#include "form_view.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include "imgui_text_state.h"
#include "layout.h"
#include "rich_text_view.h"

namespace vellmora::window {
namespace {

constexpr ImU32 text_color = IM_COL32(0xf2, 0xf4, 0xf8, 0xff);
constexpr ImU32 caption_color = IM_COL32(0xc8, 0xce, 0xd8, 0xff);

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

void draw_line_of_text(ImDrawList& list, ImFont* font, float px, const Box& box,
                       const std::string& text, ImU32 color) {
    float y = box.min.y + (box.size.y - px) / 2;
    ImVec4 clip(box.min.x, box.min.y - px, box.max().x, box.max().y + px);
    list.AddText(font, px, ImVec2(box.min.x, y), color, text.c_str(), nullptr, 0, &clip);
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

std::optional<Submission> FormView::draw(const DrawContext& context) {
    if (!form_) return std::nullopt;
    FormPlacement place = place_form(form_->size, context.window);
    float normal_px = static_cast<float>(place.length(default_text_height));
    Fonts& fonts = context.fonts;
    ImFont* normal = fonts.get(FontSize::normal);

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

    auto submit_all = [&](Submission submission) {
        if (submitted) return;  // one submission per frame: the first thing the player did
        Fields all = fields_.fields();
        all.merge(submission.fields);
        submission.fields = std::move(all);
        submitted = std::move(submission);
    };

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
        Box box = box_of(*element.rect, place);
        float corner = normal_px * 0.18f;

        switch (element.type) {
            case form::ElementType::tint:
                break;
            case form::ElementType::panel:
                list.AddRectFilled(box.min, box.max(),
                                   to_u32(element.color.value_or(form::Color{0, 0, 0, 0x66})),
                                   corner);
                break;
            case form::ElementType::image:
                draw_fitted(list, context.images.get(element.text), box);
                break;
            case form::ElementType::rich_text:
                if (rich_[index])
                    draw_rich_text(list, *rich_[index], {box.min, box.max()}, normal_px, fonts,
                                   text_color);
                break;
            case form::ElementType::label: {
                Sized sized = fit_width(fonts, element.large ? FontSize::large : FontSize::normal,
                                        false, normal_px, element.text, box.size.x);
                draw_line_of_text(list, sized.font, sized.px, box, element.text, text_color);
                break;
            }
            case form::ElementType::field:
            case form::ElementType::password: {
                if (!element.name) break;
                const std::string& name = *element.name;
                if (!element.label.empty()) {
                    float px = normal_px * size_factor(FontSize::small);
                    list.AddText(fonts.get(FontSize::small), px,
                                 ImVec2(box.min.x, box.min.y - px * 1.25f), caption_color,
                                 element.label.c_str());
                }
                if (pending_focus_ == name) {
                    ImGui::SetKeyboardFocusHere();
                    pending_focus_.reset();
                }
                ImGui::SetCursorScreenPos(box.min);
                ImGui::SetNextItemWidth(box.size.x);
                ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, padding_for(box.size.y, normal));
                ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue;
                std::string id = widget_id("field", element, index);
                bool entered = false;
                if (element.type == form::ElementType::password) {
                    SecretBuffer& secret = fields_.secret(name);
                    entered = ImGui::InputText(id.c_str(), secret.data(), secret.size(),
                                               flags | ImGuiInputTextFlags_Password);
                } else {
                    entered = ImGui::InputText(id.c_str(), &fields_.text(name), flags);
                }
                ImGui::PopStyleVar();
                if (ImGui::IsItemActive()) active = name;
                if (entered) {
                    if (element.enter_keeps_open)
                        pending_focus_ = name;
                    else
                        frozen_ = true;
                    submit_all({{}, EnterMark{name}, false});
                }
                break;
            }
            case form::ElementType::button: {
                if (!element.name) break;
                float room = box.size.x - normal_px * 0.6f;
                Sized sized = fit_width(fonts, element.primary ? FontSize::large : FontSize::normal,
                                        element.primary, normal_px, element.text, room);
                ImGui::PushFont(sized.font);
                if (element.primary) {
                    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0x2b, 0x8a, 0x5e, 0xff));
                    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(0x36, 0xa3, 0x71, 0xff));
                    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(0x22, 0x70, 0x4c, 0xff));
                }
                ImGui::SetCursorScreenPos(box.min);
                std::string id = element.text + widget_id("button", element, index);
                bool pressed = ImGui::Button(id.c_str(), box.size);
                if (element.primary) ImGui::PopStyleColor(3);
                ImGui::PopFont();
                context.targets.insert_or_assign(
                    element.text, Point{box.min.x + box.size.x / 2, box.min.y + box.size.y / 2});
                if (pressed) submit_all({{{*element.name, element.text}}, std::nullopt, false});
                break;
            }
            case form::ElementType::text_box: {
                ImGui::SetCursorScreenPos(box.min);
                ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding,
                                    ImVec2(normal_px * 0.25f, normal_px * 0.15f));
                ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
                std::string id = widget_id("text_box", element, index);
                ImGui::BeginChild(id.c_str(), box.size, false,
                                  ImGuiWindowFlags_AlwaysUseWindowPadding);
                ImGui::PushStyleColor(ImGuiCol_Text, text_color);
                ImGui::TextWrapped("%s", element.text.c_str());
                ImGui::PopStyleColor();
                ImGui::EndChild();
                ImGui::PopStyleColor();
                ImGui::PopStyleVar();
                break;
            }
            case form::ElementType::checkbox: {
                if (!element.name) break;
                float frame = std::min(box.size.y, normal_px * 1.6f);
                ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, padding_for(frame, normal));
                ImGui::SetCursorScreenPos(ImVec2(box.min.x, box.min.y + (box.size.y - frame) / 2));
                bool& checked = fields_.checked(*element.name);
                std::string id = element.text + widget_id("checkbox", element, index);
                bool toggled = ImGui::Checkbox(id.c_str(), &checked);
                ImGui::PopStyleVar();
                context.targets.insert_or_assign(
                    element.text, Point{box.min.x + frame / 2, box.min.y + box.size.y / 2});
                // A toggle is its own submission: no field rides along.
                if (toggled && !submitted)
                    submitted = Submission{
                        {{*element.name, checked ? "true" : "false"}}, std::nullopt, false};
                break;
            }
        }
    }

    ImGui::EndDisabled();
    ImGui::PopStyleVar();
    ImGui::PopFont();
    ImGui::End();
    active_field_ = active;
    return submitted;
}

}  // namespace vellmora::window
