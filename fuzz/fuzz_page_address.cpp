// The menu's page address check against the rule written a second time: for
// any text they must agree, and a passing address comes back unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "init.h"
#include "page_address_rule.h"

namespace {

void fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s for an address of %zu bytes\n", what, text.size());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Only a text can be an address.
    const vellmora::JsonValue others[] = {
        {nullptr}, {true}, {1.0}, {vellmora::JsonArray{}}, {vellmora::JsonObject{}}};
    for (const auto& value : others)
        if (vellmora_menu::optional_url(&value)) fail("a value that is not a text passed", {});
    if (vellmora_menu::optional_url(nullptr)) fail("an absent value passed", {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const vellmora::JsonValue value{text};
    const auto kept = vellmora_menu::optional_url(&value);
    const bool expected = vellmora_fuzz::address_passes(text);
    if (kept.has_value() != expected)
        fail(expected ? "the menu refused an address the rule accepts"
                      : "the menu kept an address the rule refuses",
             text);
    if (kept && *kept != text) fail("the menu changed an address it kept", text);
    return 0;
}
