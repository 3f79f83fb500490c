// Every field the menu draws holds one line. ImGui drops the line breaks of
// pasted text there, gluing the words on either side together; the host
// hands it the text with each line break made a space instead.
#pragma once

#include <string>
#include <string_view>

struct ImGuiIO;

namespace vellmora::window {

// "\r\n", "\r" and "\n" each become one space.
std::string one_line(std::string_view text);

// ImGui reads the clipboard through this from now on. Called once the
// platform backend has set up its own clipboard reader.
void paste_as_one_line(ImGuiIO& io);

}  // namespace vellmora::window
