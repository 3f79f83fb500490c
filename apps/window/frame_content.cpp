#include "frame_content.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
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

// A triangle's key: its three vertices as drawn, with what it is drawn from
// and clipped to.
std::uint64_t triangle_key(const ImDrawVert* a, const ImDrawVert* b, const ImDrawVert* c,
                           const ImDrawCmd& cmd) {
    char bytes[sizeof(ImDrawVert) * 3 + sizeof(ImTextureID) + sizeof(ImVec4)];
    char* at = bytes;
    for (const ImDrawVert* v : {a, b, c}) {
        std::memcpy(at, v, sizeof *v);
        at += sizeof *v;
    }
    std::memcpy(at, &cmd.TextureId, sizeof cmd.TextureId);
    at += sizeof cmd.TextureId;
    std::memcpy(at, &cmd.ClipRect, sizeof cmd.ClipRect);
    return std::hash<std::string_view>{}(std::string_view(bytes, sizeof bytes));
}

// The whole pixels a triangle may touch, inside its clip rect. A pixel more
// on each side covers the rasteriser's rounding.
PixelArea triangle_bounds(const ImDrawVert* a, const ImDrawVert* b, const ImDrawVert* c,
                          const ImVec4& clip) {
    const float min_x = std::min({a->pos.x, b->pos.x, c->pos.x});
    const float min_y = std::min({a->pos.y, b->pos.y, c->pos.y});
    const float max_x = std::max({a->pos.x, b->pos.x, c->pos.x});
    const float max_y = std::max({a->pos.y, b->pos.y, c->pos.y});
    return {std::max(std::floor(min_x) - 1, clip.x), std::max(std::floor(min_y) - 1, clip.y),
            std::min(std::ceil(max_x) + 1, clip.z), std::min(std::ceil(max_y) + 1, clip.w)};
}

bool overlap(const PixelArea& a, const PixelArea& b) {
    return a.min_x < b.max_x && b.min_x < a.max_x && a.min_y < b.max_y && b.min_y < a.max_y;
}

PixelArea on_grid(const PixelArea& area, int grid) {
    const float g = static_cast<float>(std::max(grid, 1));
    return {std::floor(area.min_x / g) * g, std::floor(area.min_y / g) * g,
            std::ceil(area.max_x / g) * g, std::ceil(area.max_y / g) * g};
}

void add(std::optional<PixelArea>& area, const PixelArea& more) {
    if (more.empty()) return;
    if (!area) {
        area = more;
        return;
    }
    area->min_x = std::min(area->min_x, more.min_x);
    area->min_y = std::min(area->min_y, more.min_y);
    area->max_x = std::max(area->max_x, more.max_x);
    area->max_y = std::max(area->max_y, more.max_y);
}

}  // namespace

void FrameContent::capture(const ImDrawData& data) {
    // Vertices and indices are plain packed values; commands are written
    // field by field, as their padding holds nothing that is drawn.
    static_assert(sizeof(ImDrawVert) == sizeof(ImVec2) * 2 + sizeof(ImU32));
    bytes_.clear();
    layout_.clear();
    triangles_.clear();
    known_ = true;
    indexed_ = false;
    append(layout_, data.DisplayPos);
    append(layout_, data.DisplaySize);
    append(layout_, data.FramebufferScale);
    append(layout_, data.CmdListsCount);
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        append(bytes_, list.VtxBuffer);
        append(bytes_, list.IdxBuffer);
        // Each window keeps its list: another list here is another window
        // or another order of them.
        append(layout_, &list);
        append(layout_, list.CmdBuffer.Size);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            append(layout_, cmd.ClipRect);
            append(layout_, cmd.TextureId);
            append(layout_, cmd.UserCallback);
            append(layout_, cmd.UserCallbackData);
            append(bytes_, cmd.VtxOffset);
            append(bytes_, cmd.IdxOffset);
            append(bytes_, cmd.ElemCount);
        }
    }
    bytes_.insert(bytes_.end(), layout_.begin(), layout_.end());
}

void FrameContent::index_triangles(const ImDrawData& data) {
    triangles_.clear();
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback != nullptr) continue;
            const ImDrawVert* vertices = list.VtxBuffer.Data + cmd.VtxOffset;
            const ImDrawIdx* indices = list.IdxBuffer.Data + cmd.IdxOffset;
            for (unsigned t = 0; t + 2 < cmd.ElemCount; t += 3) {
                const ImDrawVert* a = vertices + indices[t];
                const ImDrawVert* b = vertices + indices[t + 1];
                const ImDrawVert* c = vertices + indices[t + 2];
                const bool picture = !(a->uv.x == b->uv.x && a->uv.x == c->uv.x &&
                                       a->uv.y == b->uv.y && a->uv.y == c->uv.y);
                triangles_.push_back({triangle_key(a, b, c, cmd),
                                      triangle_bounds(a, b, c, cmd.ClipRect), cmd.TextureId,
                                      picture});
            }
        }
    }
    std::sort(triangles_.begin(), triangles_.end(),
              [](const Triangle& x, const Triangle& y) { return x.key < y.key; });
    indexed_ = known_;
}

void FrameContent::forget() {
    bytes_.clear();
    layout_.clear();
    triangles_.clear();
    known_ = false;
    indexed_ = false;
}

std::optional<PixelArea> FrameContent::changed_area(const FrameContent& before) const {
    if (!indexed_ || !before.indexed_ || layout_ != before.layout_) return std::nullopt;
    // The triangles of one frame that the other does not draw, counted as
    // many times as each is drawn.
    std::optional<PixelArea> area;
    auto mine = triangles_.begin();
    auto theirs = before.triangles_.begin();
    while (mine != triangles_.end() || theirs != before.triangles_.end()) {
        if (theirs == before.triangles_.end() ||
            (mine != triangles_.end() && mine->key < theirs->key)) {
            add(area, (mine++)->bounds);
        } else if (mine == triangles_.end() || theirs->key < mine->key) {
            add(area, (theirs++)->bounds);
        } else {
            ++mine;
            ++theirs;
        }
    }
    // The same triangles in another order: only a whole frame shows that.
    return area;
}

std::optional<PixelArea> FrameContent::whole_pictures(PixelArea area, int grid,
                                                      const void* aligned) const {
    // Each round can only grow the area; a handful settle a typed line or a
    // hovered button, and more means the change is not small anyway.
    constexpr int rounds = 8;
    area = on_grid(area, grid);
    for (int round = 0; round < rounds; ++round) {
        std::optional<PixelArea> grown = area;
        for (const Triangle& t : triangles_)
            if (t.picture && t.texture != aligned && overlap(t.bounds, area)) add(grown, t.bounds);
        const PixelArea next = on_grid(*grown, grid);
        if (next == area) return area;
        area = next;
    }
    return std::nullopt;
}

}  // namespace vellmora::window
