// Escaping round trip: any text, escaped and placed in any text argument of
// any element, parses back to exactly that text and nothing else. The raw
// bytes are also read as a form and as rich text, which must simply return.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "form/form.h"
#include "form/rich_text.h"

namespace {

using vellmora::form::Element;
using vellmora::form::ElementType;

[[noreturn]] void fail(const char* what, std::size_t text_size) {
    std::fprintf(stderr, "round trip: %s (text of %zu bytes)\n", what, text_size);
    std::abort();
}

// One element of each kind with the text in every text argument it has, and
// where each of those arguments ends up.
struct Carrier {
    ElementType type;
    std::string form;
    std::vector<const std::string* (*)(const Element&)> texts;
};

const std::string* text_of(const Element& e) { return &e.text; }
const std::string* label_of(const Element& e) { return &e.label; }
const std::string* name_of(const Element& e) { return e.name ? &*e.name : nullptr; }

std::vector<Carrier> carriers(const std::string& t) {
    return {
        {ElementType::image, "image[0,0;1,1;" + t + "]", {text_of}},
        {ElementType::rich_text, "rich_text[0,0;1,1;" + t + ";" + t + "]", {name_of, text_of}},
        {ElementType::label, "label[0,0;1,1;" + t + "]", {text_of}},
        {ElementType::label, "label[0,0;1,1;" + t + ";large]", {text_of}},
        {ElementType::field,
         "field[0,0;1,1;" + t + ";" + t + ";" + t + ";keep_open]",
         {name_of, label_of, text_of}},
        {ElementType::password, "password[0,0;1,1;" + t + ";" + t + "]", {name_of, label_of}},
        {ElementType::button, "button[0,0;1,1;" + t + ";" + t + ";primary]", {name_of, text_of}},
        {ElementType::text_box, "text_box[0,0;1,1;" + t + "]", {text_of}},
        {ElementType::checkbox, "checkbox[0,0;1,1;" + t + ";" + t + ";true]", {name_of, text_of}},
    };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)vellmora::form::parse(text);
    (void)vellmora::form::parse_rich_text(text);

    const std::string escaped = vellmora::form::escape(text);
    const auto kinds = carriers(escaped);

    // Each element alone, then all of them in one form after a size and a
    // focus, so that no text can leak across an element's end.
    std::string whole = "size[10,8]focus[" + escaped + ";forced]";
    for (const auto& kind : kinds) {
        whole += kind.form;
        const auto form = vellmora::form::parse(kind.form);
        if (!form.errors.empty()) fail(form.errors.front().c_str(), size);
        if (form.elements.size() != 1) fail("not exactly one element", size);
        const Element& element = form.elements.front();
        if (element.type != kind.type) fail("the element changed its kind", size);
        for (const auto read : kind.texts) {
            const std::string* got = read(element);
            if (!got || *got != text) fail("a text argument did not come back", size);
        }
    }

    const auto form = vellmora::form::parse(whole);
    if (!form.errors.empty()) fail(form.errors.front().c_str(), size);
    if (!form.focus || form.focus->name != text || !form.focus->forced)
        fail("the focus name did not come back", size);
    if (form.elements.size() != kinds.size()) fail("elements were lost or added", size);
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (form.elements[i] != vellmora::form::parse(kinds[i].form).elements.front())
            fail("an element read differently among others", size);
    return 0;
}
