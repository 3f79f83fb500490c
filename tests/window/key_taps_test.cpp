// A key tapped between two frames still reaches ImGui pressed.
#include "key_taps.h"

#include <gtest/gtest.h>

namespace vellmora::window {
namespace {

SDL_Event key(Uint32 type, SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    return event;
}

TEST(KeyTaps, HoldTheReleaseOfAKeyPressedSinceTheLastFrame) {
    KeyTaps taps;
    EXPECT_FALSE(taps.hold(key(SDL_KEYDOWN, SDL_SCANCODE_RETURN)));
    EXPECT_TRUE(taps.hold(key(SDL_KEYUP, SDL_SCANCODE_RETURN)));
    EXPECT_TRUE(taps.holding());
    taps.frame_drawn();
    auto held = taps.take_held();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->type, SDL_KEYUP);
    EXPECT_FALSE(taps.holding());
    // After the frame the release goes through.
    EXPECT_FALSE(taps.hold(*held));
}

TEST(KeyTaps, LetThroughWhatNeedsNoWait) {
    KeyTaps taps;
    // A release whose press came in an earlier frame.
    EXPECT_FALSE(taps.hold(key(SDL_KEYDOWN, SDL_SCANCODE_A)));
    taps.frame_drawn();
    EXPECT_FALSE(taps.hold(key(SDL_KEYUP, SDL_SCANCODE_A)));
    // Another key's release, and other events.
    EXPECT_FALSE(taps.hold(key(SDL_KEYDOWN, SDL_SCANCODE_B)));
    EXPECT_FALSE(taps.hold(key(SDL_KEYUP, SDL_SCANCODE_C)));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    EXPECT_FALSE(taps.hold(text));
    EXPECT_FALSE(taps.holding());
    EXPECT_FALSE(taps.take_held());
}

}  // namespace
}  // namespace vellmora::window
