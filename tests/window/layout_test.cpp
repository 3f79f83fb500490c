// Where a form lands in the window.
#include "layout.h"

#include <gtest/gtest.h>

namespace vellmora::testing {
namespace {

using namespace window;

// The form's size is in its own units and the window's in pixels, so the expected scale is pixels
// per unit.
struct PlaceCase {
    // Becomes the test's name suffix, so it must be unique and hold just letters, digits and
    // underscores.
    std::string name;
    // Nothing, or a size with a zero side, is expected to place like a 10 by 7.5 form.
    std::optional<form::Size> form;
    WindowSize window;
    // Filled in the order scale, left, top.
    FormPlacement expected;
};

// GoogleTest prints a failing case through this; without it the report would show raw bytes.
std::ostream& operator<<(std::ostream& out, const PlaceCase& c) { return out << c.name; }

class FormFitsTheWindow : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(FormFitsTheWindow, ScaledUniformlyAndCentred) {
    const PlaceCase& c = GetParam();
    FormPlacement placed = place_form(c.form, c.window);
    // A tolerance, because expected values such as 544.0 / 6 have no exact binary form.
    EXPECT_NEAR(placed.scale, c.expected.scale, 1e-9);
    EXPECT_NEAR(placed.left, c.expected.left, 1e-9);
    EXPECT_NEAR(placed.top, c.expected.top, 1e-9);
}

// In the first case, bands of 28 leave 720 - 56 = 664 pixels for 8 units, so the scale is 83; the
// form is 830 wide and (1280 - 830) / 2 = 225 remains on the left.
INSTANTIATE_TEST_SUITE_P(
    Windows, FormFitsTheWindow,
    ::testing::Values(
        PlaceCase{"wide_window_centres_across", form::Size{10, 8}, {1280, 720}, {83, 225, 28}},
        PlaceCase{"tall_window_centres_down", form::Size{6, 12}, {720, 1280}, {102, 54, 28}},
        PlaceCase{"caption_band_above_and_below",
                  form::Size{10, 6},
                  {1000, 600},
                  {544.0 / 6, (1000 - 5440.0 / 6) / 2, 28}},
        PlaceCase{"no_size_uses_the_default",
                  std::nullopt,
                  {1000, 750},
                  {694 / 7.5, (1000 - 6940 / 7.5) / 2, 28}},
        PlaceCase{"zero_size_uses_the_default",
                  form::Size{0, 5},
                  {1000, 750},
                  {694 / 7.5, (1000 - 6940 / 7.5) / 2, 28}},
        // The caption grows with the window, and its band with it.
        PlaceCase{"large_window_has_a_larger_band",
                  form::Size{10, 8},
                  {3840, 2160},
                  {256.75, 636.25, 53}},
        PlaceCase{"small_window_has_no_band", form::Size{10, 8}, {300, 200}, {25, 25, 0}},
        PlaceCase{"window_without_pixels_still_scales", form::Size{10, 10}, {0, 0}, {0.1, 0, 0}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vellmora::testing
