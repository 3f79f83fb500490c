// Where the keyboard goes when the menu shows a form, and in which order Tab
// walks the controls. Pure rules over the parsed form, so they are tested
// without a window.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "form/form.h"

namespace vellmora::window {

// The controls the keyboard reaches, in form order: text and password
// fields, buttons and checkboxes that have a name.
std::vector<const form::Element*> keyboard_controls(const form::Form& form);

// What makes two drawings one screen: the form's size and each control by
// kind, name and place. A new status text or a page press draws the same
// screen again; another screen or another layout of it is a new one.
struct ScreenIdentity {
    std::optional<form::Size> size;
    std::vector<std::tuple<form::ElementType, std::string, std::optional<form::Rect>>> controls;

    bool operator==(const ScreenIdentity&) const = default;
};
ScreenIdentity identity_of(const form::Form& form);

struct FocusBefore {
    bool same_screen = false;
    // The control that had the keyboard on the screen drawn before.
    std::optional<std::string> current;
    // The field in which Enter was pressed to make the submission that led
    // to this drawing.
    std::optional<std::string> entered_in;
    // Whether the text or password field of this name is empty now.
    std::function<bool(std::string_view)> empty = [](std::string_view) { return false; };
};

// On the same screen the keyboard stays where the player has it; after Enter
// in a field that holds text it moves on to the next empty text or password
// field (in form order, round to the start; the field itself when no other is
// empty), and after Enter in an empty field it stays there. When a
// screen appears, the form's focus request decides (an unforced one leaves
// the keyboard on a control the new screen still has), and without one the
// first control in form order takes it: a message screen's main button, the
// Settings screen's checkbox.
std::optional<std::string> focus_on_show(const form::Form& form, const FocusBefore& before);

// Tab and Shift+Tab: the next or previous control in form order, round the
// ends; the first or the last when none has the keyboard.
std::optional<std::string> next_control(const form::Form& form,
                                        const std::optional<std::string>& current, bool backwards);

// The control of that name, when the form has one.
const form::Element* find_control(const form::Form& form, std::string_view name);

}  // namespace vellmora::window
