// What the player has typed into the fields of the form on screen, kept
// across the menu's redraws of the same screen.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "form/form.h"
#include "secret_buffer.h"
#include "vellmora/menu_api.h"

namespace vellmora::window {

class FieldState {
public:
    // Takes the fields of a newly shown form. A text field keeps what was
    // typed when the new form gives it the same starting text as before; a
    // password field keeps its text while the new form still has it. Every
    // other field starts from the form, and the password buffers of fields
    // that went away are wiped. Returns the names of the fields whose typed
    // text carried over.
    std::set<std::string, std::less<>> adopt(const form::Form& form);

    // The live text of a field the current form holds; created empty when
    // the form did not give it.
    std::string& text(const std::string& name);
    SecretBuffer& secret(const std::string& name);
    bool& checked(const std::string& name);

    // Whether the text or password field of this name holds no text.
    bool empty(std::string_view name) const;

    // Every text and password field's current text, as a submission carries it.
    Fields fields() const;

    void clear();

private:
    struct Text {
        std::string start;
        std::string typed;
    };
    std::map<std::string, Text, std::less<>> texts_;
    std::map<std::string, SecretBuffer, std::less<>> secrets_;
    std::map<std::string, bool, std::less<>> checks_;
};

}  // namespace vellmora::window
