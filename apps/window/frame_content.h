// What a frame of ImGui's draws would put on screen, as bytes that compare
// equal exactly when two frames draw the same: the display's place and size,
// and every draw list's vertices, indices and commands (clip rects,
// textures, ranges). ImGui must run a frame for every input to see it, but
// one whose content equals the last presented frame's need not be
// rasterised or presented again, and one that differs in a few shapes only
// needs the area of those shapes drawn again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct ImDrawData;

namespace vellmora::window {

// A rectangle in display pixels, min inclusive, max exclusive.
struct PixelArea {
    float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    bool empty() const { return max_x <= min_x || max_y <= min_y; }
    bool operator==(const PixelArea&) const = default;
};

class FrameContent {
public:
    // Replaces what is held with what `data` draws; the buffers are reused.
    void capture(const ImDrawData& data);
    // Notes the triangles of the frame just captured from `data`, which
    // changed_area needs of both frames. Kept apart from capture, as it costs
    // more than a frame that draws nothing new should.
    void index_triangles(const ImDrawData& data);
    // Nothing known: compares unequal to every captured frame, so that the
    // next frame is presented whatever it draws.
    void forget();

    friend bool operator==(const FrameContent& a, const FrameContent& b) {
        return a.known_ && b.known_ && a.bytes_ == b.bytes_;
    }

    // The pixels in which this frame can differ from `before`: the bounds of
    // every triangle drawn in one of them and not in the other. Nothing when
    // the two differ in more than their shapes (size, windows, textures or
    // clip regions, drawing order), or when either is unknown or its
    // triangles were not indexed: then the whole frame must be drawn.
    std::optional<PixelArea> changed_area(const FrameContent& before) const;

    // `area` grown to whole squares of `grid` pixels from the corner, and
    // then until it cuts through none of this frame's triangles that sample
    // a picture (glyphs, images; not the flat shapes ImGui draws from one
    // white texel, nor those of `aligned`, a texture the caller has lined up
    // with the grid). SDL's software renderer copies a cut picture from a
    // rounded place, a pixel off from where the whole one lands. Nothing
    // when that grows past reason: then the whole frame must be drawn.
    std::optional<PixelArea> whole_pictures(PixelArea area, int grid, const void* aligned) const;

private:
    struct Triangle {
        std::uint64_t key;  // vertices, texture and clip rect
        PixelArea bounds;
        const void* texture;
        bool picture;  // samples more than one texel
    };

    std::vector<std::byte> bytes_;
    // Everything but the vertices and index ranges: what must be the same
    // for a frame to be drawn again only in part.
    std::vector<std::byte> layout_;
    std::vector<Triangle> triangles_;  // sorted by key
    bool known_ = false;
    bool indexed_ = false;
};

}  // namespace vellmora::window
