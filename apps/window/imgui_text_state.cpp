#include "imgui_text_state.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>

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
