/*
 * Holds what each form field currently contains in three maps keyed by element name: texts,
 * passwords and checkbox states. Taking a new form rebuilds the text and checkbox maps but edits
 * the password map in place, so a surviving password stays in its own buffer. The accessors hand
 * out references into these maps, and a reference may dangle after the next adopt() or clear().
 */
#include "field_state.h"

#include <cstring>
#include <memory>

namespace vellmora::window {

SecretBuffer::SecretBuffer()
    : bytes_(std::make_unique<char[]>(initial_capacity)), capacity_(initial_capacity) {}

SecretBuffer::~SecretBuffer() { wipe(); }

// The doubling needs a capacity above zero to end. With 64 bytes held, a request for 200 goes
// through 128 to 256.
void SecretBuffer::reserve(std::size_t bytes) {
    if (bytes <= capacity_) return;
    // Doubling keeps a long paste from growing the buffer (and leaving a
    // trail of wiped copies) once per character.
    std::size_t grown = capacity_;
    while (grown < bytes) grown *= 2;
    auto larger = std::make_unique<char[]>(grown);
    // The whole old capacity is copied, as no text length is at hand; make_unique zeroed the rest.
    std::memcpy(larger.get(), bytes_.get(), capacity_);
    // Must come before bytes_ and capacity_ change, because wipe() clears the array they describe.
    wipe();
    bytes_ = std::move(larger);
    capacity_ = grown;
}

// The wipe comes first, so text must not be a view of this same buffer. It also leaves zeros
// behind the new text, and the extra byte reserved guarantees room for one as terminator.
void SecretBuffer::assign(std::string_view text) {
    wipe();
    reserve(text.size() + 1);
    std::memcpy(bytes_.get(), text.data(), text.size());
}

// Unlike memset, explicit_bzero is not optimised away just before the memory is freed.
void SecretBuffer::wipe() { explicit_bzero(bytes_.get(), capacity_); }

std::set<std::string, std::less<>> FieldState::adopt(const form::Form& form) {
    std::set<std::string, std::less<>> kept;
    std::map<std::string, Text, std::less<>> texts;
    std::set<std::string, std::less<>> secrets;
    std::map<std::string, bool, std::less<>> checks;
    for (const auto& element : form.elements) {
        if (!element.name) continue;
        const std::string& name = *element.name;
        switch (element.type) {
            case form::ElementType::field: {
                auto old = texts_.find(name);
                // Compares starting texts, not typed ones: if the form gave "Bob" and the player
                // made it "Bobby", another "Bob" keeps "Bobby" while "Al" replaces it.
                if (old != texts_.end() && old->second.start == element.text) {
                    texts.insert_or_assign(name, old->second);
                    kept.insert(name);
                } else {
                    texts.insert_or_assign(name, Text{element.text, element.text});
                }
                break;
            }
            case form::ElementType::password:
                secrets.insert(name);
                break;
            case form::ElementType::checkbox:
                checks.insert_or_assign(name, element.checked);
                break;
            default:
                break;
        }
    }
    texts_ = std::move(texts);
    checks_ = std::move(checks);
    for (auto it = secrets_.begin(); it != secrets_.end();) {
        if (secrets.contains(it->first)) {
            kept.insert(it->first);
            ++it;
        } else {
            it = secrets_.erase(it);  // the buffer wipes itself
        }
    }
    // try_emplace leaves surviving buffers untouched and adds an empty one for each new name.
    for (const auto& name : secrets) secrets_.try_emplace(name);
    return kept;
}

std::string& FieldState::text(const std::string& name) { return texts_[name].typed; }

SecretBuffer& FieldState::secret(const std::string& name) { return secrets_[name]; }

bool& FieldState::checked(const std::string& name) { return checks_[name]; }

// Looks up with find, so asking creates no entry; an unknown name or a checkbox counts as empty.
bool FieldState::empty(std::string_view name) const {
    if (auto text = texts_.find(name); text != texts_.end()) return text->second.typed.empty();
    if (auto secret = secrets_.find(name); secret != secrets_.end())
        return secret->second.view().empty();
    return true;
}

Fields FieldState::fields() const {
    Fields fields;
    for (const auto& [name, text] : texts_) fields.insert_or_assign(name, text.typed);
    // Written second, so a password wins over a text field of the same name. Checkboxes are not
    // included.
    for (const auto& [name, secret] : secrets_)
        fields.insert_or_assign(name, std::string(secret.view()));
    return fields;
}

void FieldState::clear() {
    texts_.clear();
    secrets_.clear();
    checks_.clear();
}

}  // namespace vellmora::window
