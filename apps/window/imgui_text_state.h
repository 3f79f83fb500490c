// ImGui keeps its own copies of the text being edited (and an undo history of
// it) while a field has the keyboard, and a queue of the characters typed
// since the last frame. Wiping our password buffer alone would leave those
// behind; these reach into ImGui's state to overwrite them.
#pragma once

struct ImGuiInputTextCallbackData;

namespace vellmora::window {

// Every block ImGui gives back is overwritten first: its edit copies grow by
// reallocation, and the old copies would otherwise stay in freed memory.
// Must be called before the ImGui context is made.
void wipe_imgui_memory_when_freed();

// Takes the keyboard from any field and overwrites ImGui's edit copies.
void wipe_imgui_text_edit_state();

// Overwrites the characters typed since the last frame, which ImGui leaves
// in its queue after using them. Called after every frame.
void wipe_imgui_typed_characters();

// The field drawn last has just been given the keyboard by the host: ImGui
// selected all of its text, which the next keystroke would replace. The
// caret goes to the end instead, with nothing selected.
void put_caret_at_end_of_last_item();

// ImGui draws its caret as a one-pixel line, which all but vanishes on a
// large screen. Over it, for the field drawn last while it has the keyboard,
// this draws a solid caret `width` pixels wide. Call it right after the
// field, with the frame padding it was drawn with still pushed.
void draw_caret_of_last_item(bool password, float width, unsigned int color);

// ImGui's resize callback for a password field whose user data is its
// SecretBuffer.
int grow_secret_buffer(ImGuiInputTextCallbackData* data);

}  // namespace vellmora::window
