// Where each clickable control was drawn at the last frame, by its caption:
// lets a scripted run click "Play" through the real mouse input path without
// knowing the layout.
#pragma once

#include <map>
#include <string>

namespace vellmora::window {

struct Point {
    float x = 0;
    float y = 0;
};

using ClickTargets = std::map<std::string, Point, std::less<>>;

}  // namespace vellmora::window
