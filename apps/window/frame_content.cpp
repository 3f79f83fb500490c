#include "frame_content.h"

#include <imgui.h>

#include <cstring>
#include <type_traits>

namespace vellmora::window {
namespace {

template <typename T>
void append(std::vector<std::byte>& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* bytes = reinterpret_cast<const std::byte*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

template <typename T>
void append(std::vector<std::byte>& out, const ImVector<T>& values) {
    append(out, values.Size);
    const auto* bytes = reinterpret_cast<const std::byte*>(values.Data);
    out.insert(out.end(), bytes, bytes + sizeof(T) * static_cast<std::size_t>(values.Size));
}

}  // namespace

void FrameContent::capture(const ImDrawData& data) {
    // Vertices and indices are plain packed values; commands are written
    // field by field, as their padding holds nothing that is drawn.
    static_assert(sizeof(ImDrawVert) == sizeof(ImVec2) * 2 + sizeof(ImU32));
    bytes_.clear();
    known_ = true;
    append(bytes_, data.DisplayPos);
    append(bytes_, data.DisplaySize);
    append(bytes_, data.FramebufferScale);
    append(bytes_, data.CmdListsCount);
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        append(bytes_, list.VtxBuffer);
        append(bytes_, list.IdxBuffer);
        append(bytes_, list.CmdBuffer.Size);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            append(bytes_, cmd.ClipRect);
            append(bytes_, cmd.TextureId);
            append(bytes_, cmd.VtxOffset);
            append(bytes_, cmd.IdxOffset);
            append(bytes_, cmd.ElemCount);
            append(bytes_, cmd.UserCallback);
            append(bytes_, cmd.UserCallbackData);
        }
    }
}

void FrameContent::forget() {
    bytes_.clear();
    known_ = false;
}

}  // namespace vellmora::window
