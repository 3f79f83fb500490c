/*
 * Reaches into ImGui's private text-edit state for two purposes: overwriting typed text that ImGui
 * keeps for itself, and placing and drawing the caret of the field drawn last. The wiping
 * functions do nothing without an ImGui context, whereas the two caret functions need one to
 * exist. Both caret functions compare the state's ID with the last item, so they must follow the
 * field directly.
 */
#include "imgui_text_state.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "secret_buffer.h"

// ImGuiInputTextState is ImGui's private type: its members (which buffers
// hold the text, the undo state inside Stb) change between releases without
// notice. What follows was written against 1.86; look again before moving on.
static_assert(IMGUI_VERSION_NUM == 18600,
              "the text-edit wipe was written for Dear ImGui 1.86's private text-edit state");

namespace vellmora::window {
namespace {

// Covers the capacity, not just the size, because text that was since shortened can remain past
// the current end.
template <typename T>
void wipe(ImVector<T>& vector) {
    if (vector.Data != nullptr)
        explicit_bzero(vector.Data, static_cast<std::size_t>(vector.Capacity) * sizeof(T));
}

void* allocate(std::size_t size, void*) { return std::malloc(size); }

// ImGui passes no size when freeing, so the allocator is asked for the block's real one. That
// works only for blocks from malloc, which is why allocate is installed along with this.
void wipe_and_free(void* block, void*) {
    if (block == nullptr) return;
    explicit_bzero(block, malloc_usable_size(block));
    std::free(block);
}

}  // namespace

void wipe_imgui_memory_when_freed() { ImGui::SetAllocatorFunctions(allocate, wipe_and_free); }

void wipe_imgui_text_edit_state() {
    if (ImGui::GetCurrentContext() == nullptr) return;
    // The field lets go of the keyboard first, so none is still being edited when its buffers turn
    // to zeros.
    ImGui::ClearActiveID();
    ImGuiInputTextState& state = GImGui->InputTextState;
    wipe(state.TextW);
    wipe(state.TextA);
    wipe(state.InitialTextA);
    explicit_bzero(&state.Stb, sizeof(state.Stb));
    // Zero lengths match the emptied buffers, and a zero ID makes put_caret_at_end_of_last_item
    // return early until a field takes over the state again.
    state.CurLenW = state.CurLenA = 0;
    state.ID = 0;
}

void wipe_imgui_typed_characters() {
    if (ImGui::GetCurrentContext() == nullptr) return;
    wipe(ImGui::GetIO().InputQueueCharacters);
}

void put_caret_at_end_of_last_item() {
    ImGuiInputTextState& state = GImGui->InputTextState;
    if (state.ID == 0 || state.ID != ImGui::GetItemID()) return;
    state.Stb.cursor = state.Stb.select_start = state.Stb.select_end = state.CurLenW;
    state.Stb.has_preferred_x = 0;
    state.CursorFollow = true;
}

void draw_caret_of_last_item(bool password, float width, unsigned int color) {
    ImGuiContext& g = *GImGui;
    ImGuiInputTextState& state = g.InputTextState;
    if (g.ActiveId == 0 || state.ID != g.ActiveId || state.ID != ImGui::GetItemID()) return;
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    const int cursor = std::clamp(state.Stb.cursor, 0, state.CurLenW);
    float before = 0;
    if (password) {
        // ImGui shows every character of a password as one '*'.
        before = static_cast<float>(cursor) * font->GetCharAdvance('*') * size / font->FontSize;
    } else {
        // Advances are measured at the font's own size and scaled to the drawn one: with a
        // FontSize of 16 drawn at 32, an advance of 8 counts as 16 pixels.
        for (int i = 0; i < cursor; ++i)
            before +=
                font->GetCharAdvance(static_cast<ImWchar>(state.TextW[i])) * size / font->FontSize;
    }
    const ImVec2 frame_min = ImGui::GetItemRectMin();
    const ImVec2 frame_max = ImGui::GetItemRectMax();
    const ImVec2 padding = g.Style.FramePadding;
    const float x = std::floor(frame_min.x + padding.x + before - state.ScrollX);
    const float top = frame_min.y + padding.y;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.PushClipRect(frame_min, frame_max, true);
    // ImGui's own line lights column x; this one covers it and its left
    // neighbour, and grows to the right.
    list.AddRectFilled(ImVec2(x - 1, top), ImVec2(x - 1 + width, top + size), color);
    list.PopClipRect();
}

int grow_secret_buffer(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag != ImGuiInputTextFlags_CallbackResize) return 0;
    auto& secret = *static_cast<SecretBuffer*>(data->UserData);
    secret.reserve(static_cast<std::size_t>(data->BufSize));
    // The pointer is fetched again after reserve, since growing can move the storage and ImGui
    // would otherwise go on writing to the old place.
    data->Buf = secret.data();
    data->BufSize = static_cast<int>(secret.capacity());
    return 0;
}

}  // namespace vellmora::window
