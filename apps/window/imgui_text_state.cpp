#include "imgui_text_state.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>

// ImGuiInputTextState is ImGui's private type: its members (which buffers
// hold the text, the undo state inside Stb) change between releases without
// notice. What follows was written against 1.86; look again before moving on.
static_assert(IMGUI_VERSION_NUM == 18600,
              "the text-edit wipe was written for Dear ImGui 1.86's private text-edit state");

namespace vellmora::window {
namespace {

template <typename T>
void wipe(ImVector<T>& vector) {
    if (vector.Data != nullptr)
        explicit_bzero(vector.Data, static_cast<std::size_t>(vector.Capacity) * sizeof(T));
}

}  // namespace

void wipe_imgui_text_edit_state() {
    if (ImGui::GetCurrentContext() == nullptr) return;
    ImGui::ClearActiveID();
    ImGuiInputTextState& state = GImGui->InputTextState;
    wipe(state.TextW);
    wipe(state.TextA);
    wipe(state.InitialTextA);
    explicit_bzero(&state.Stb, sizeof(state.Stb));
    state.CurLenW = state.CurLenA = 0;
    state.ID = 0;
}

}  // namespace vellmora::window
