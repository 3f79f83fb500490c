// The form on screen: draws a parsed form with ImGui and turns what the
// player does with it into submissions for the menu.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "click_targets.h"
#include "field_state.h"
#include "focus_rule.h"
#include "fonts.h"
#include "form/form.h"
#include "form/rich_text.h"
#include "images.h"
#include "log.h"
#include "text_box_view.h"
#include "vellmora/menu_api.h"

namespace vellmora::window {

struct DrawContext {
    Fonts& fonts;
    Images& images;
    WindowSize window;
    ClickTargets& targets;
};

class FormView {
public:
    explicit FormView(Log& log) : log_(log) {}

    // A form the menu has just shown, logged with its buttons and where the
    // keyboard goes. Its malformed elements are logged; what was typed
    // carries over as FieldState says.
    void show(const std::string& text);
    // Nothing on screen any more: every typed text is dropped and the
    // password buffers are wiped.
    void clear();

    bool showing() const { return form_.has_value(); }
    // After Enter in a field that closes the form, the form takes no input
    // until the menu shows the next one.
    bool frozen() const { return frozen_; }
    std::optional<form::Size> size() const;

    // Draws in the current ImGui frame; returns a submission when the player
    // pressed a button, pressed Enter in a field or toggled a checkbox.
    std::optional<Submission> draw(const DrawContext& context);

    // Escape.
    Submission leave() const;

    // Tab and Shift+Tab: the keyboard to the next or previous control.
    void move_focus(bool backwards);
    // Whether the keyboard is on a button or a checkbox, where Enter and
    // Space press it rather than reaching ImGui.
    bool focus_on_press_control() const;
    // Enter or Space on the focused button or checkbox: pressed at the next
    // drawing, as a click would.
    void press_focused() { press_focused_ = true; }
    // The host has just moved the keyboard into a field and ImGui has not
    // taken it yet: input waits, so that no keystroke lands elsewhere (or in
    // the field's selected text) in between.
    bool keyboard_moving() const { return focus_request_ || awaiting_focus_ > 0; }
    const std::optional<std::string>& focus() const { return focus_; }

    // Names of the password fields, whose submitted texts the host wipes
    // after the handler has had them.
    std::vector<std::string> secret_names() const;

    // The colours laid over the whole window, in order: the host composes
    // them with the background once instead of blending them every frame.
    std::vector<form::Color> tints() const;

    // The captions of the form's buttons, for the host's log of what it shows.
    std::vector<std::string> button_captions() const;

private:
    // One function per kind of element, each drawing one element of the
    // form in the current frame.
    struct ElementDraw;
    void draw_element(const form::Element& element, ElementDraw& draw);
    void draw_panel(const form::Element& element, ElementDraw& draw);
    void draw_image(const form::Element& element, ElementDraw& draw);
    void draw_rich_text_element(const form::Element& element, ElementDraw& draw);
    void draw_label(const form::Element& element, ElementDraw& draw);
    void draw_field(const form::Element& element, ElementDraw& draw);
    void draw_button(const form::Element& element, ElementDraw& draw);
    void draw_text_box(const form::Element& element, ElementDraw& draw);
    void draw_checkbox(const form::Element& element, ElementDraw& draw);
    // Every field's text rides along with what the player did.
    void submit_all(ElementDraw& draw, Submission submission);
    void set_focus(std::optional<std::string> name);
    bool focus_on_field() const;
    // A text that its rect cannot show whole is logged once per form.
    void report_unfitting(std::size_t index, const char* what, const std::string& text);

    Log& log_;
    std::optional<form::Form> form_;
    std::vector<std::optional<form::RichText>> rich_;  // by element index
    std::vector<TextBoxView> text_boxes_;              // by element index
    std::vector<bool> reported_;                       // by element index
    FieldState fields_;
    ScreenIdentity identity_;
    // The field ImGui had active at the last drawing.
    std::optional<std::string> active_field_;
    // The control with the keyboard, by name.
    std::optional<std::string> focus_;
    // ImGui is yet to be told where focus_ is.
    bool focus_request_ = false;
    // Drawings left for ImGui to give a requested field the keyboard.
    int awaiting_focus_ = 0;
    // The field with the keyboard lost ImGui's to a click or to Enter.
    bool field_left_ = false;
    // The field in which Enter made the last submission.
    std::optional<std::string> entered_in_;
    bool press_focused_ = false;
    bool frozen_ = false;
};

}  // namespace vellmora::window
