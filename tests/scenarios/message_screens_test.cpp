// The Error, Reconnect and About screens: what each holds, and where its
// buttons sit in the row.
#include <gtest/gtest.h>

#include <cmath>

#include "scenario.h"

namespace vellmora::testing {
namespace {

// Just the horizontal extent of an element, since the tests in this file compare places along a
// row and not heights.
struct Place {
    double left = 0;
    double width = 0;
    double right() const { return left + width; }
    double centre() const { return left + width / 2; }
};

// Takes entries 0 and 2 of the rectangle as the left edge and the width. Whole numbers are
// converted to double as well, and a rectangle that is too short throws and fails the test.
Place place_of(const json& element) {
    const auto& rect = element.at("rect");
    return {rect.at(0).get<double>(), rect.at(2).get<double>()};
}

// The button row shares its edges with the panel above it.
Place row_of(const json& show) { return place_of(elements(show, "panel").at(0)); }

// What a button is compared by: its name and its label. The comparison operator lets whole lists
// be checked at once, including their order.
struct Button {
    std::string name;
    std::string label;
    bool operator==(const Button&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Button. Without it a failed comparison would print raw bytes instead of text such as back "OK".
void PrintTo(const Button& b, std::ostream* out) { *out << b.name << " \"" << b.label << '"'; }

// Keeps the order in which the screen lists its buttons. The tests rely on that order, which need
// not be the order from left to right.
std::vector<Button> buttons_of(const json& show) {
    std::vector<Button> out;
    for (const auto& each : elements(show, "button"))
        out.push_back({each.at("name"), each.at("text")});
    return out;
}

// ---------------------------------------------------------------------------
// The error message arrives in the one text box character for character, and
// cannot add, remove or change a control.

struct ErrorCase {
    std::string name;
    std::string message;
    bool after_a_game;  // through game_ends rather than at the first start
};

class ErrorScreen : public ::testing::TestWithParam<ErrorCase> {};

// The message takes one of two ways in, as a start argument or as the result of a game, and must
// look the same on both. Exact lists of boxes and buttons are compared, so a control created by
// the message text would be noticed.
TEST_P(ErrorScreen, ShowsTheMessageUnchangedWithOneOkButton) {
    const auto& c = GetParam();
    const auto run = c.after_a_game
                         ? run_menu(nullptr, {},
                                    {from_main("Ann", "pw", {{"play", ""}}),
                                     json{{"game_ends", {{"error_message", c.message}}}}.dump()})
                         : run_menu(nullptr, {"--error-message", c.message}, {});
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    const auto drawn = shows(run.lines);
    ASSERT_FALSE(drawn.empty());
    // The last screen is the one wanted: a run with a game draws Main before Error, the other
    // draws Error at once. The reference points into the list above, which must not change while
    // it is in use.
    const json& screen = drawn.back();
    ASSERT_EQ(screen_name(screen), "Error");
    EXPECT_EQ(screen.at("screen").at("errors"), json::array());
    const auto boxes = elements(screen, "text_box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].at("text"), c.message);
    EXPECT_EQ(boxes[0].at("read_only"), true);
    EXPECT_EQ(buttons_of(screen), (std::vector<Button>{{"back", "OK"}}));
    // Together with the button list above, this rules out added controls. The form_injection case
    // would otherwise bring in a button "evil" and a field "x".
    for (const auto* type : {"field", "password", "checkbox", "image", "label"})
        EXPECT_TRUE(elements(screen, type).empty()) << type;
    EXPECT_EQ(screen.at("screen").at("focus"), nullptr);
}

// An empty message still opens the Error screen, with an empty box, both at the first start and
// after a game.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorScreen,
    ::testing::Values(
        ErrorCase{"plain", "Could not connect to the server.", false},
        ErrorCase{"metacharacters", "a[b]c;d,e\\f$g \\\\ ]]; $$", false},
        ErrorCase{"several_lines", "Access denied.\nReason: banned\n\nAsk an admin.", false},
        ErrorCase{"form_injection", "]button[0,0;1,1;evil;Evil]field[0,0;1,1;x;;y", false},
        ErrorCase{"rich_text_markup", "<b>bold</b> <color=#ff0000>red", false},
        ErrorCase{"empty", "", false},
        ErrorCase{"metacharacters_after_a_game", "Kicked: [reason]; see $LOG, C:\\log\nbye", true},
        ErrorCase{"empty_after_a_game", "", true}),
    case_name<ErrorCase>);

// ---------------------------------------------------------------------------

struct ReconnectCase {
    std::string name;
    std::vector<std::string> args;
    // The expected content of the box, which is present but empty when no message was given.
    std::string text;
};

class ReconnectScreen : public ::testing::TestWithParam<ReconnectCase> {};

// Checks the order of the buttons first and then their geometry: equal widths, outer edges flush
// with the row, and a gap of less than a tenth of the row between them.
TEST_P(ReconnectScreen, OffersReconnectLeftAndBackRight) {
    const auto& c = GetParam();
    const auto run = run_menu(nullptr, c.args, {});
    const auto drawn = shows(run.lines);
    ASSERT_EQ(drawn.size(), 1u);
    const json& screen = drawn[0];
    ASSERT_EQ(screen_name(screen), "Reconnect");
    ASSERT_EQ(elements(screen, "text_box").size(), 1u);
    EXPECT_EQ(elements(screen, "text_box")[0].at("text"), c.text);
    ASSERT_EQ(buttons_of(screen),
              (std::vector<Button>{{"reconnect", "Reconnect"}, {"back", "Back"}}));

    const Place row = row_of(screen);
    const Place reconnect = place_of(element(screen, "reconnect"));
    const Place back = place_of(element(screen, "back"));
    EXPECT_DOUBLE_EQ(reconnect.left, row.left);
    // The right edge is a sum of doubles and may carry a rounding error, hence the small
    // tolerance.
    EXPECT_NEAR(back.right(), row.right(), 1e-9);
    EXPECT_NEAR(reconnect.width, back.width, 1e-9);
    EXPECT_LT(reconnect.right(), back.left);                   // a gap between them
    EXPECT_LT(back.left - reconnect.right(), row.width / 10);  // ... a small one
}

// With both a request and a message, the Reconnect screen is chosen over the Error screen and
// shows the message in its own box.
INSTANTIATE_TEST_SUITE_P(
    Starts, ReconnectScreen,
    ::testing::Values(ReconnectCase{"without_message", {"--reconnect-request"}, ""},
                      ReconnectCase{"with_message",
                                    {"--reconnect-request", "--error-message",
                                     "Server restarting; [back] $oon"},
                                    "Server restarting; [back] $oon"}),
    case_name<ReconnectCase>);

// ---------------------------------------------------------------------------
// The About text, compared whole.

std::string about_text(const std::string& made_by, const std::string& built_on,
                       const std::string& source) {
    // The parts that vary are put into fixed wording. The comma after built_on belongs to the
    // fixed part, so the cases leave it out.
    return made_by + "\n\n" + built_on +
           ", free software under the GNU Lesser General Public License, version 2.1 or later "
           "(LGPL-2.1+).\n"
           "The engine's license notice and credits ship with this app (LICENSE.txt, "
           "COPYING.LESSER).\n"
           "Source code of this build: " +
           source + "\n\nThis app is not made or endorsed by the Orvane project.";
}

struct AboutCase {
    std::string name;
    std::optional<std::string> world_json;
    std::string made_by;   // the first line
    std::string built_on;  // the third line, up to its comma
    std::string source;    // what follows "Source code of this build: "
};

class AboutText : public ::testing::TestWithParam<AboutCase> {};

// The run gets the project name "Proj" and the version "2.5" on its command line, so a "Proj" in
// the result shows that the app name fell back to the project.
TEST_P(AboutText, NamesTheGameTheAppAndTheSource) {
    const auto& c = GetParam();
    const MenuFolder folder(c.world_json);
    const auto run =
        run_menu(&folder, {"--project", "Proj", "--version", "2.5"}, {press({"about"})});
    const auto after = after_load(run.lines);
    ASSERT_EQ(digest(after), Digest{"show About"});
    ASSERT_EQ(elements(after[0], "text_box").size(), 1u);
    EXPECT_EQ(elements(after[0], "text_box")[0].at("text"),
              about_text(c.made_by, c.built_on, c.source));
}

// Stands in for the source address when it is absent or empty.
const std::string published = "published with each release";

// Absent and empty differ for the names. An absent app_name falls back to "Proj" and an absent
// game to the app name, while an empty one stays empty, giving " is made by ." The source treats
// both alike. Without an engine version the blank before it remains, so the line ends in "engine "
// ahead of the comma.
INSTANTIATE_TEST_SUITE_P(
    Configurations, AboutText,
    ::testing::Values(
        AboutCase{"all_set",
                  R"({"app_name": "App", "game": "Game", "publisher": "Pub",
                      "engine_version": "1.4.0", "source_url": "https://s.example/src"})",
                  "Game is made by Pub.", "App 2.5 is built on the Orvane game engine 1.4.0",
                  "https://s.example/src"},
        AboutCase{"all_absent", "{}", "Proj is made by .",
                  "Proj 2.5 is built on the Orvane game engine ", published},
        AboutCase{"no_world_json", std::nullopt, "Proj is made by .",
                  "Proj 2.5 is built on the Orvane game engine ", published},
        AboutCase{"all_empty",
                  R"({"app_name": "", "game": "", "publisher": "", "engine_version": "",
                      "source_url": ""})",
                  " is made by .", " 2.5 is built on the Orvane game engine ", published},
        AboutCase{"game_absent_falls_back_to_app_name", R"({"app_name": "App", "publisher": "P"})",
                  "App is made by P.", "App 2.5 is built on the Orvane game engine ", published},
        AboutCase{"empty_game_stays_empty", R"({"app_name": "App", "game": ""})", " is made by .",
                  "App 2.5 is built on the Orvane game engine ", published},
        AboutCase{"empty_app_name_with_game_absent", R"({"app_name": "", "engine_version": "6"})",
                  " is made by .", " 2.5 is built on the Orvane game engine 6", published},
        AboutCase{
            "source_that_is_no_address",
            R"({"game": "G;[x]", "publisher": "P,$", "source_url": "see [docs]; $HOME, \\src"})",
            "G;[x] is made by P,$.", "Proj 2.5 is built on the Orvane game engine ",
            "see [docs]; $HOME, \\src"}),
    case_name<AboutCase>);

// ---------------------------------------------------------------------------
// The About button row: Back first, then each page that is allowed, each in
// its own third of the row; Back alone is centred and as wide as the Error
// screen's OK.

enum class Where { centre, left, middle, right };

struct RowButton {
    std::string name;
    std::string label;
    Where where;
};

struct AboutRowCase {
    std::string name;
    std::string world_json;
    // In the order in which the screen lists them. Back comes first even where it is placed on the
    // right.
    std::vector<RowButton> buttons;
};

class AboutButtonRow : public ::testing::TestWithParam<AboutRowCase> {};

TEST_P(AboutButtonRow, PlacesEachOfferedPage) {
    const auto& c = GetParam();
    const MenuFolder folder(c.world_json);
    // Starting on the Error screen gives its OK button to compare with.
    const auto run =
        run_menu(&folder, {"--error-message", "x"}, {press({"back"}), press({"about"})});
    const auto drawn = shows(run.lines);
    ASSERT_EQ(drawn.size(), 3u);
    // The OK button on the Error screen also has the name "back".
    const Place ok = place_of(element(drawn[0], "back"));
    const json& about = drawn[2];
    ASSERT_EQ(screen_name(about), "About");

    std::vector<Button> expected;
    for (const auto& b : c.buttons) expected.push_back({b.name, b.label});
    // Fatal, because the loop below uses one index for both the drawn buttons and the expected
    // ones, and needs the lists to be equally long.
    ASSERT_EQ(buttons_of(about), expected);

    const Place row = row_of(about);
    const double third = row.width / 3;
    const auto all = elements(about, "button");
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Place p = place_of(all[i]);
        SCOPED_TRACE(c.buttons[i].name);
        if (c.buttons[i].where == Where::centre) {
            EXPECT_NEAR(p.centre(), row.centre(), 1e-9);
            EXPECT_NEAR(p.width, ok.width, 1e-9);
            continue;
        }
        // A button fills more than nine tenths of its third but does not exceed it.
        EXPECT_LE(p.width, third);
        EXPECT_GT(p.width, third * 0.9);
        // Finds the third that holds the centre of the button. In a row from 0 to 9 each third is
        // 3 wide, so a centre at 7.5 gives 2.5, rounded down to 2.
        const int index = static_cast<int>(std::floor((p.centre() - row.left) / third));
        // Depends on the order of Where: left, middle and right have the values 1, 2 and 3, and
        // taking 1 away gives the thirds 0, 1 and 2. New values must not be put in between.
        EXPECT_EQ(index, static_cast<int>(c.buttons[i].where) - 1);
        EXPECT_GE(p.left, row.left - 1e-9);
        EXPECT_LE(p.right(), row.right() + 1e-9);
    }
}

const RowButton back_centre{"back", "Back", Where::centre};
const RowButton back_right{"back", "Back", Where::right};
const RowButton privacy_left{"privacy", "Privacy policy", Where::left};
const RowButton deletion_middle{"deletion", "Request deletion", Where::middle};

// A page is offered for an https address, while the http address, the empty text and the host with
// two dots in a row are refused. The places are fixed: with deletion alone the left third stays
// empty and the button keeps the middle.
INSTANTIATE_TEST_SUITE_P(
    Pages, AboutButtonRow,
    ::testing::Values(
        AboutRowCase{"neither_named", "{}", {back_centre}},
        AboutRowCase{"neither_allowed",
                     R"({"privacy_url": "http://x.example/p", "deletion_url": ""})",
                     {back_centre}},
        AboutRowCase{"privacy_only",
                     R"({"privacy_url": "https://x.example/p"})",
                     {back_right, privacy_left}},
        AboutRowCase{"deletion_only",
                     R"({"deletion_url": "https://x.example/d"})",
                     {back_right, deletion_middle}},
        AboutRowCase{
            "privacy_allowed_deletion_refused",
            R"({"privacy_url": "https://x.example/p", "deletion_url": "https://x..example/d"})",
            {back_right, privacy_left}},
        AboutRowCase{
            "both",
            R"({"privacy_url": "https://x.example/p", "deletion_url": "https://x.example/d"})",
            {back_right, privacy_left, deletion_middle}}),
    case_name<AboutRowCase>);

}  // namespace
}  // namespace vellmora::testing
