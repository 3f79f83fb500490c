// What a frame of ImGui's draws would put on screen, as bytes that compare
// equal exactly when two frames draw the same: the display's place and size,
// and every draw list's vertices, indices and commands (clip rects,
// textures, ranges). ImGui must run a frame for every input to see it, but
// one whose content equals the last presented frame's need not be
// rasterised or presented again.
#pragma once

#include <cstddef>
#include <vector>

struct ImDrawData;

namespace vellmora::window {

class FrameContent {
public:
    // Replaces what is held with what `data` draws; the buffer is reused.
    void capture(const ImDrawData& data);
    // Nothing known: compares unequal to every captured frame, so that the
    // next frame is presented whatever it draws.
    void forget();

    friend bool operator==(const FrameContent& a, const FrameContent& b) {
        return a.known_ && b.known_ && a.bytes_ == b.bytes_;
    }

private:
    std::vector<std::byte> bytes_;
    bool known_ = false;
};

}  // namespace vellmora::window
