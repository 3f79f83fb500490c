#include "screen_json.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace vellmora::trace {
namespace {

// Form units are doubles, but most places are whole numbers; writing those
// as integers keeps traces short and easy to compare by eye.
Json number(double value) {
    constexpr double exact_limit = 9007199254740992.0;  // 2^53
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < exact_limit)
        return static_cast<std::int64_t>(value);
    return value;
}

std::string color_text(const form::Color& color) {
    char text[10];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", color.r, color.g, color.b, color.a);
    return text;
}

Json element_json(const form::Element& element) {
    using form::ElementType;
    const ElementType type = element.type;
    const bool field_like = type == ElementType::field || type == ElementType::password;

    Json out = Json::object();
    out["type"] = form::type_name(type);
    if (element.name) out["name"] = *element.name;
    // A password field never starts with text; saying so here, whatever the
    // parser kept, means a typed password cannot leak through this line.
    out["text"] = type == ElementType::password ? std::string() : element.text;
    if (field_like) out["label"] = element.label;
    if (element.rect) {
        const auto& r = *element.rect;
        out["rect"] = Json::array({number(r.x), number(r.y), number(r.w), number(r.h)});
    }
    if (type == ElementType::checkbox) out["checked"] = element.checked;
    if (type == ElementType::text_box) out["read_only"] = element.read_only;
    if (field_like) out["enter_keeps_open"] = element.enter_keeps_open;
    if (type == ElementType::button) out["primary"] = element.primary;
    if (type == ElementType::label) out["large"] = element.large;
    if ((type == ElementType::tint || type == ElementType::panel) && element.color)
        out["color"] = color_text(*element.color);
    return out;
}

}  // namespace

Json screen_json(const form::Form& form) {
    Json out = Json::object();
    out["size"] =
        form.size ? Json::array({number(form.size->w), number(form.size->h)}) : Json(nullptr);
    out["focus"] = form.focus ? Json{{"name", form.focus->name}, {"forced", form.focus->forced}}
                              : Json(nullptr);
    Json elements = Json::array();
    for (const auto& element : form.elements) elements.push_back(element_json(element));
    out["elements"] = std::move(elements);
    out["errors"] = form.errors;
    return out;
}

}  // namespace vellmora::trace
