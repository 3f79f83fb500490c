/*
 * Picks the control that gets the keyboard, from a parsed form and the names the caller remembers.
 * keyboard_controls() reduces the form to an ordered list without repeated names, and the other
 * public functions all work from that list, so Tab order, focus and screen identity agree on what
 * counts as a control. The list holds pointers into form.elements, so the form has to outlive it
 * unchanged, while focus results are copied names.
 */
#include "focus_rule.h"

#include <algorithm>

namespace vellmora::window {
namespace {

bool is_control(const form::Element& element) {
    using form::ElementType;
    // Focus is tracked by name, so a nameless element cannot take part. This check is also what
    // lets the code below dereference name without testing it.
    if (!element.name) return false;
    switch (element.type) {
        case ElementType::field:
        case ElementType::password:
        case ElementType::button:
        case ElementType::checkbox:
            return true;
        default:
            return false;
    }
}

bool is_text_field(const form::Element& element) {
    return element.type == form::ElementType::field || element.type == form::ElementType::password;
}

std::optional<std::string> next_empty_field(const std::vector<const form::Element*>& controls,
                                            std::size_t entered,
                                            const std::function<bool(std::string_view)>& empty) {
    // Starting after the field, round to it: it comes last, so it keeps the
    // keyboard only when no other field is waiting to be filled.
    for (std::size_t step = 1; step <= controls.size(); ++step) {
        // With three controls and entered at 1, the steps visit 2, 0 and then 1.
        const form::Element& element = *controls[(entered + step) % controls.size()];
        if (is_text_field(element) && empty(*element.name)) return element.name;
    }
    return controls[entered]->name;
}

}  // namespace

std::vector<const form::Element*> keyboard_controls(const form::Form& form) {
    std::vector<const form::Element*> controls;
    for (const auto& element : form.elements) {
        if (!is_control(element)) continue;
        // A name drawn twice is one control to the keyboard: its first drawing.
        bool seen = std::any_of(controls.begin(), controls.end(),
                                [&](const form::Element* e) { return e->name == element.name; });
        if (!seen) controls.push_back(&element);
    }
    return controls;
}

const form::Element* find_control(const form::Form& form, std::string_view name) {
    for (const form::Element* element : keyboard_controls(form))
        if (*element->name == name) return element;
    // The pointer found above leads into form, not into the temporary list, so it stays valid
    // after the return.
    return nullptr;
}

// Texts and checkbox states are left out, so a redraw that changes just those still compares
// equal. For a repeated name, the first drawing's place counts.
ScreenIdentity identity_of(const form::Form& form) {
    ScreenIdentity identity{form.size, {}};
    for (const form::Element* element : keyboard_controls(form))
        identity.controls.emplace_back(element->type, *element->name, element->rect);
    return identity;
}

std::optional<std::string> focus_on_show(const form::Form& form, const FocusBefore& before) {
    auto controls = keyboard_controls(form);
    if (controls.empty()) return std::nullopt;
    auto index_of = [&](const std::optional<std::string>& name) -> std::optional<std::size_t> {
        if (!name) return std::nullopt;
        for (std::size_t i = 0; i < controls.size(); ++i)
            if (controls[i]->name == name) return i;
        return std::nullopt;
    };
    auto current = index_of(before.current);
    // Enter outranks the current control here. If neither name is found among the controls, the
    // code falls through and treats the form like a new screen.
    if (before.same_screen) {
        auto entered = index_of(before.entered_in);
        // Enter on a button or checkbox does not move the keyboard on.
        if (entered && is_text_field(*controls[*entered])) {
            // Enter in an empty field asked for nothing to move on from.
            if (before.empty(*controls[*entered]->name)) return controls[*entered]->name;
            return next_empty_field(controls, *entered, before.empty);
        }
        if (current) return controls[*current]->name;
    }
    if (form.focus) {
        auto requested = index_of(form.focus->name);
        // With the keyboard on "ok" and an unforced request for "name", "ok" keeps it if this form
        // still has an "ok"; a forced request moves it to "name".
        if (requested && (form.focus->forced || !current)) return controls[*requested]->name;
        // Also reached when the request names something that is not a control of this form.
        if (current) return controls[*current]->name;
    }
    return controls.front()->name;
}

std::optional<std::string> next_control(const form::Form& form,
                                        const std::optional<std::string>& current, bool backwards) {
    auto controls = keyboard_controls(form);
    if (controls.empty()) return std::nullopt;
    std::size_t count = controls.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Listed controls all have names, so an absent current matches none and the loop runs out.
        if (controls[i]->name != current) continue;
        // count is added before subtracting because the index is unsigned: going back from 0 of 3
        // gives (0 + 3 - 1) % 3 = 2, where 0 - 1 would wrap to a huge number.
        return controls[backwards ? (i + count - 1) % count : (i + 1) % count]->name;
    }
    return backwards ? controls.back()->name : controls.front()->name;
}

}  // namespace vellmora::window
