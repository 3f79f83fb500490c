// The form on screen: draws a parsed form with ImGui and turns what the
// player does with it into submissions for the menu.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "click_targets.h"
#include "field_state.h"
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

    // A form the menu has just shown. Its malformed elements are logged;
    // what was typed carries over as FieldState says.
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

    // Escape or the window's close button.
    Submission leave() const;

    // Names of the password fields, whose submitted texts the host wipes
    // after the handler has had them.
    std::vector<std::string> secret_names() const;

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
    // A text that its rect cannot show whole is logged once per form.
    void report_unfitting(std::size_t index, const char* what, const std::string& text);

    Log& log_;
    std::optional<form::Form> form_;
    std::vector<std::optional<form::RichText>> rich_;  // by element index
    std::vector<TextBoxView> text_boxes_;              // by element index
    std::vector<bool> reported_;                       // by element index
    FieldState fields_;
    std::optional<std::string> active_field_;
    std::optional<std::string> pending_focus_;
    bool frozen_ = false;
};

}  // namespace vellmora::window
