// What ImGui keeps of typed text is overwritten once used.
#include "imgui_text_state.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <memory>

namespace vellmora::window {
namespace {

struct Context {
    Context() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(100, 100);
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    }
    ~Context() { ImGui::DestroyContext(); }
};

TEST(TypedCharacters, AreOverwrittenAfterTheFrameUsedThem) {
    Context context;
    ImGuiIO& io = ImGui::GetIO();
    io.AddInputCharactersUTF8("hunter2");
    ImGui::NewFrame();
    ImGui::EndFrame();
    // ImGui empties its queue but leaves the characters in its memory.
    ASSERT_EQ(io.InputQueueCharacters.Size, 0);
    ASSERT_GE(io.InputQueueCharacters.Capacity, 7);
    ASSERT_EQ(io.InputQueueCharacters.Data[0], 'h');
    wipe_imgui_typed_characters();
    const ImWchar* begin = io.InputQueueCharacters.Data;
    EXPECT_TRUE(std::all_of(begin, begin + io.InputQueueCharacters.Capacity,
                            [](ImWchar c) { return c == 0; }));
}

}  // namespace
}  // namespace vellmora::window
