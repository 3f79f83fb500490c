#include "one_line_paste.h"

#include <imgui.h>

#include <cstring>

namespace vellmora::window {
namespace {

const char* (*platform_reader)(void*) = nullptr;
// ImGui keeps the pointer it is given until the next paste. What was pasted
// may be a password: the old text is overwritten before it is let go.
struct Pasted {
    std::string text;
    void wipe() { explicit_bzero(text.data(), text.size()); }
    ~Pasted() { wipe(); }
} pasted;

const char* read_one_line(void* user_data) {
    pasted.wipe();
    const char* text = platform_reader != nullptr ? platform_reader(user_data) : nullptr;
    if (text == nullptr) return nullptr;
    std::string line = one_line(text);
    pasted.text.swap(line);
    explicit_bzero(line.data(), line.size());
    return pasted.text.c_str();
}

}  // namespace

std::string one_line(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(c == '\r' || c == '\n' ? ' ' : c);
    }
    return out;
}

void paste_as_one_line(ImGuiIO& io) {
    if (io.GetClipboardTextFn == read_one_line) return;
    platform_reader = io.GetClipboardTextFn;
    io.GetClipboardTextFn = read_one_line;
}

}  // namespace vellmora::window
