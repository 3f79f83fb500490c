// ImGui keeps its own copy of the text being edited (and an undo history of
// it) while a field has the keyboard. Wiping our password buffer alone would
// leave that copy behind.
#pragma once

namespace vellmora::window {

// Takes the keyboard from any field and overwrites ImGui's edit copies.
void wipe_imgui_text_edit_state();

}  // namespace vellmora::window
