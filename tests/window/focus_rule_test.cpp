// Where the keyboard goes when the menu draws a form, and Tab's order.
#include "focus_rule.h"

#include <gtest/gtest.h>

#include <set>

namespace vellmora::window {
namespace {

// The Main screen as the menu draws it, with its status text and its focus
// request, in the layout of the given form size.
std::string main_screen(const std::string& status, const std::string& focus,
                        const std::string& size = "6,12") {
    // The arguments go in unescaped, so a status holding `]` or `;` would change the structure of
    // the form. Only the status text, the focus request and the size vary. The six controls keep
    // their names, kinds and places, so two drawings can count as one screen.
    return "size[" + size + "]field[0.3,4;5.4,0.9;name;;;keep_open]" +
           "password[0.3,5.6;5.4,0.9;password;;keep_open]button[0.3,6.8;5.4,1;play;Play;primary]" +
           "button[0.3,8;5.4,0.9;signup;Sign up]button[0.3,10;2.3,0.9;about;About]" +
           "checkbox[0.3,11;2,0.9;remember;Remember;false]text_box[0.3,11.5;5.4,0.5;" + status +
           "]focus[" + focus + "]";
}
const std::string error_screen =
    "size[13,7]text_box[0.6,1.4;11,4;Kicked.]button[3.5,5.8;5.9,0.9;back;OK]";
// No focus request here, nor in the three other small screens, so their cases show where the
// keyboard starts when the form itself asks for nothing.
const std::string reconnect_screen =
    "size[13,7]button[0.5,5.8;5.9,0.9;reconnect;Reconnect]button[6.6,5.8;5.9,0.9;back;Back]";
// Back comes first in the text though it stands to the right (x 8.7 against 0.5). The cases expect
// it first both as the start and for Tab, so form order decides, not the place on screen.
const std::string about_screen =
    "size[13,7]button[8.7,5.8;3.8,0.9;back;Back]button[0.5,5.8;3.8,0.9;privacy;Privacy policy]";
// The label comes first but takes no keyboard, so the checkbox is the expected start and the first
// Tab stop.
const std::string settings_screen =
    "size[13,7]label[0.5,0.3;12,0.8;Settings]checkbox[0.5,3.8;12,0.8;enhanced_look;Enhanced "
    "look;false]button[3.5,5.8;5.9,0.9;back;Back]";

struct ShowCase {
    std::string name;
    std::string before;  // the form drawn before; empty for a new start of the menu
    std::string shown;
    // May name a control that the shown form lacks, such as `back` when Main follows the error
    // screen.
    std::optional<std::string> current;
    // Set when Enter in a field led to this drawing. It stays empty for a button press, which must
    // not move the keyboard on.
    std::optional<std::string> entered_in;
    std::set<std::string> empty;  // fields that are empty when `shown` is drawn
    // Empty when nothing in the form can take the keyboard.
    std::optional<std::string> expected;
};

// GoogleTest prints a failing parameter through this, so the message shows the case's name instead
// of its bytes.
std::ostream& operator<<(std::ostream& out, const ShowCase& c) { return out << c.name; }

class FocusOnShow : public ::testing::TestWithParam<ShowCase> {};

TEST_P(FocusOnShow, PutsTheKeyboardWhereThePlayerMeansIt) {
    const ShowCase& c = GetParam();
    form::Form shown = form::parse(c.shown);
    FocusBefore before;
    // An empty `before` counts as another screen, and testing it first keeps the empty text from
    // being parsed.
    before.same_screen =
        !c.before.empty() && identity_of(form::parse(c.before)) == identity_of(shown);
    before.current = c.current;
    before.entered_in = c.entered_in;
    // Holds the case by reference, which lasts as long as the test body. The set looks up
    // std::string keys only, hence the copy of the view.
    before.empty = [&](std::string_view name) { return c.empty.contains(std::string(name)); };
    EXPECT_EQ(focus_on_show(shown, before), c.expected);
}

// Serves as the earlier drawing in most redraw cases. Their new status text does not make a new
// screen, so the forced request for `name` is weighed against what the player was doing.
const std::string status_empty = main_screen("", "name;forced");
// On a new screen a forced request wins: with size 10,8 instead of 6,12 the keyboard leaves
// `password` for `name`. On a redraw it does not: Enter in `name` with `password` empty gives
// `password`, and with no field empty it stays. An unforced request yields to a current control
// that the new form also has, so `play` stays but `back` gives way to `name`. The lambda makes
// each name part of the test's name, so names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, FocusOnShow,
    ::testing::Values(
        ShowCase{"first_start_without_a_saved_name",
                 "",
                 status_empty,
                 {},
                 {},
                 {"name", "password"},
                 "name"},
        ShowCase{"first_start_with_a_saved_name",
                 "",
                 main_screen("", "password;forced"),
                 {},
                 {},
                 {"password"},
                 "password"},
        // The fault: Enter after the name used to send the keyboard back to it.
        ShowCase{"enter_in_the_name_moves_on_to_the_empty_password",
                 status_empty,
                 main_screen("Type your password.", "name;forced"),
                 "name",
                 "name",
                 {"password"},
                 "password"},
        ShowCase{"enter_in_the_password_goes_back_to_an_empty_name",
                 status_empty,
                 main_screen("Type your player name.", "name;forced"),
                 "password",
                 "password",
                 {"name"},
                 "name"},
        ShowCase{"enter_in_an_empty_field_stays_there",
                 status_empty,
                 main_screen("Type your player name.", "name;forced"),
                 "name",
                 "name",
                 {"name", "password"},
                 "name"},
        ShowCase{"enter_with_every_field_filled_stays",
                 status_empty,
                 main_screen("No world address.", "name;forced"),
                 "name",
                 "name",
                 {},
                 "name"},
        // Sign up pressed while typing the password: the page's status text
        // redraws the same screen.
        ShowCase{"a_button_press_leaves_the_keyboard_in_the_password",
                 status_empty,
                 main_screen("Opening the sign-up page.", "name;forced"),
                 "password",
                 {},
                 {},
                 "password"},
        ShowCase{"a_focused_button_keeps_it_across_a_redraw",
                 about_screen,
                 about_screen,
                 "privacy",
                 {},
                 {},
                 "privacy"},
        ShowCase{"a_new_layout_is_a_new_screen",
                 status_empty,
                 main_screen("", "name;forced", "10,8"),
                 "password",
                 {},
                 {"name"},
                 "name"},
        ShowCase{"an_unforced_request_leaves_a_control_the_new_screen_has",
                 error_screen,
                 main_screen("", "name"),
                 "play",
                 {},
                 {},
                 "play"},
        ShowCase{"an_unforced_request_takes_it_otherwise",
                 error_screen,
                 main_screen("", "name"),
                 "back",
                 {},
                 {},
                 "name"},
        ShowCase{
            "error_screen_starts_on_ok", status_empty, error_screen, "password", {}, {}, "back"},
        ShowCase{
            "reconnect_screen_starts_on_reconnect", "", reconnect_screen, {}, {}, {}, "reconnect"},
        ShowCase{"about_starts_on_back", status_empty, about_screen, "about", {}, {}, "back"},
        ShowCase{"settings_start_on_the_checkbox",
                 status_empty,
                 settings_screen,
                 "about",
                 {},
                 {},
                 "enhanced_look"},
        ShowCase{"back_to_main_is_the_menus_rule_again",
                 error_screen,
                 main_screen("", "password;forced"),
                 "back",
                 {},
                 {},
                 "password"},
        ShowCase{"a_screen_without_controls_has_no_keyboard",
                 status_empty,
                 "size[4,4]label[0,0;4,1;Wait]",
                 "name",
                 {},
                 {},
                 std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(ScreenIdentity, IsTheControlsByKindNameAndPlace) {
    auto id = [](const std::string& text) { return identity_of(form::parse(text)); };
    EXPECT_EQ(id(main_screen("", "name;forced")), id(main_screen("Refused.", "password;forced")));
    // Only the form size differs here, as the controls keep their coordinates, so the size is part
    // of the identity too.
    EXPECT_NE(id(main_screen("", "name")), id(main_screen("", "name", "10,8")));
    EXPECT_NE(id(error_screen), id(about_screen));
    // From here each pair differs in one respect, first the name, then the kind, then y from 0 to
    // 1, while the label stays `A`. A failure thus points at the part that identity_of ignored.
    EXPECT_NE(id("button[0,0;1,1;a;A]"), id("button[0,0;1,1;b;A]"));
    EXPECT_NE(id("button[0,0;1,1;a;A]"), id("checkbox[0,0;1,1;a;A;false]"));
    EXPECT_NE(id("button[0,0;1,1;a;A]"), id("button[0,1;1,1;a;A]"));
}

struct TabCase {
    std::string name;
    std::string form;
    // Must hold at least one name, since the test calls front() on it.
    std::vector<std::string> order;  // from nothing focused, Tab after Tab, round once
};

std::ostream& operator<<(std::ostream& out, const TabCase& c) { return out << c.name; }

class TabOrder : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabOrder, WalksEveryControlInFormOrderBothWays) {
    const TabCase& c = GetParam();
    form::Form form = form::parse(c.form);
    std::optional<std::string> at;
    std::vector<std::string> forward;
    // One step more than there are controls, to see the wrap: Main's six controls take seven
    // steps, and the seventh must land on `name` again.
    for (std::size_t i = 0; i <= c.order.size(); ++i) {
        at = next_control(form, at, false);
        // Stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(at);
        forward.push_back(*at);
    }
    std::vector<std::string> expected = c.order;
    expected.push_back(c.order.front());
    EXPECT_EQ(forward, expected);

    std::vector<std::string> backward;
    // Starts from nothing focused again, where a step backward must give the last control. Left at
    // the forward walk's end, `at` would be the first control.
    at.reset();
    for (std::size_t i = 0; i < c.order.size(); ++i) {
        at = next_control(form, at, true);
        backward.push_back(*at);
    }
    // The walk back is the same list reversed: for About, `privacy` and then `back`.
    EXPECT_EQ(backward, std::vector<std::string>(c.order.rbegin(), c.order.rend()));
}

// In the last case the form draws a, b, a. Forward gives a, b and then a for the wrap; backward
// from nothing gives b first, so the second `a` adds no stop at the end.
INSTANTIATE_TEST_SUITE_P(
    Screens, TabOrder,
    ::testing::Values(TabCase{"main",
                              main_screen("", "name"),
                              {"name", "password", "play", "signup", "about", "remember"}},
                      TabCase{"error", error_screen, {"back"}},
                      TabCase{"reconnect", reconnect_screen, {"reconnect", "back"}},
                      TabCase{"about", about_screen, {"back", "privacy"}},
                      TabCase{"settings", settings_screen, {"enhanced_look", "back"}},
                      TabCase{"a_name_drawn_twice_is_one_stop",
                              "button[0,0;1,1;a;A]button[0,1;1,1;b;B]button[0,2;1,1;a;A again]",
                              {"a", "b"}}),
    [](const auto& info) { return info.param.name; });

// Kept apart from the walk above, which needs a control to start on. The parameterised tests run
// as Screens/TabOrder, so the filter `TabOrder.*` selects this one alone.
TEST(TabOrder, HasNowhereToGoWithoutControls) {
    EXPECT_EQ(next_control(form::parse("label[0,0;1,1;Hi]"), std::nullopt, false), std::nullopt);
}

}  // namespace
}  // namespace vellmora::window
