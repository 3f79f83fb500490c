// Where a form lands in the window.
#include "layout.h"

#include <gtest/gtest.h>

namespace vellmora::window {
namespace {

struct PlaceCase {
    std::string name;
    std::optional<form::Size> form;
    WindowSize window;
    FormPlacement expected;
};

std::ostream& operator<<(std::ostream& out, const PlaceCase& c) { return out << c.name; }

class FormFitsTheWindow : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(FormFitsTheWindow, ScaledUniformlyAndCentred) {
    const PlaceCase& c = GetParam();
    FormPlacement placed = place_form(c.form, c.window);
    EXPECT_DOUBLE_EQ(placed.scale, c.expected.scale);
    EXPECT_DOUBLE_EQ(placed.left, c.expected.left);
    EXPECT_DOUBLE_EQ(placed.top, c.expected.top);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FormFitsTheWindow,
    ::testing::Values(
        PlaceCase{"wide_window_centres_across", form::Size{10, 8}, {1280, 720}, {90, 190, 0}},
        PlaceCase{
            "tall_window_centres_down", form::Size{6, 12}, {720, 1280}, {106.0 + 2.0 / 3, 40, 0}},
        PlaceCase{"exact_fit", form::Size{10, 6}, {1000, 600}, {100, 0, 0}},
        PlaceCase{"no_size_uses_the_default", std::nullopt, {1000, 750}, {100, 0, 0}},
        PlaceCase{"zero_size_uses_the_default", form::Size{0, 5}, {1000, 750}, {100, 0, 0}},
        PlaceCase{"window_without_pixels_still_scales", form::Size{10, 10}, {0, 0}, {0.1, 0, 0}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vellmora::window
