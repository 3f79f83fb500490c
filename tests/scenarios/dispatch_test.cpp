// Which screen each input leads to, and which inputs change nothing at all.
#include <gtest/gtest.h>

#include "scenario.h"

namespace vellmora::testing {
namespace {

// Empty `world` runs the sample build.
TraceRun run_case(const std::string& world, const std::vector<std::string>& args,
                  const std::vector<std::string>& input) {
    // The empty string is taken as the mark for the sample build, so a case cannot ask for an
    // empty world text through this helper. Any other text goes to MenuFolder as it stands, "null"
    // included. The folder is a named local so that it lives until run_menu has returned, since
    // run_menu gets only its address.
    if (world.empty()) return run_menu(nullptr, args, input);
    const MenuFolder folder(world);
    return run_menu(&folder, args, input);
}

// One row of the screen table: how the menu starts, what is fed to it, and the full list of
// operations that must follow. `name` becomes part of the GoogleTest name through case_name, so it
// has to be unique within its group and use only letters, digits and underscores.
struct MoveCase {
    std::string name;
    std::vector<std::string> args;  // the start record's marks
    // The input lines in the order they are fed; a later line acts on the screen that the earlier
    // ones led to.
    std::vector<std::string> input;
    // What the load itself draws is left out, so an input that changes nothing would show here as
    // an empty list, not as "show Main".
    Digest after_load;
};

// The fixture holds no state and serves to tie the test body to MoveCase. The groups instantiated
// on it below differ only in their rows, so a new case needs a new row and no new code.
class ScreenMoves : public ::testing::TestWithParam<MoveCase> {};

// Runs a whole menu session for the row and compares its trace once the session is over. Nothing
// is checked between inputs, so a wrong step in the middle shows up as a difference in the digest.
TEST_P(ScreenMoves, LeadWhereTheInputSays) {
    const auto& c = GetParam();
    const auto run = run_case("", c.args, c.input);
    // The menu's error text is printed on failure, because a failed run usually makes the digest
    // below differ too and the digest alone would not tell why.
    EXPECT_EQ(run.status, 0) << run.stderr_text;
    // The lists must be equal in content, order and length, so one extra redraw fails a case just
    // as a missing one does.
    EXPECT_EQ(digest(after_load(run.lines)), c.after_load);
    // This has to be an ASSERT: calling back() on an empty vector is undefined, so the test must
    // stop here if the run wrote no lines.
    ASSERT_FALSE(run.lines.empty());
    // A last line without "op" reads as the empty text and fails the comparison instead of
    // throwing. Ending on "end" shows that the trace was written to its close.
    EXPECT_EQ(run.lines.back().value("op", ""), "end");
}

// The flag and its text are two separate arguments, so they must stay next to each other and in
// this order.
const std::vector<std::string> error_start = {"--error-message", "Server closed"};
const std::vector<std::string> reconnect_start = {"--reconnect-request"};
// With both marks the menu starts on the Reconnect screen, not the Error screen; the rows that use
// this list check that the message does not change how that screen is left.
const std::vector<std::string> reconnect_with_message = {"--reconnect-request", "--error-message",
                                                         "Lost"};

// An Enter press in "name" or "password" counts as a login attempt, just as "play" does, and it
// outranks a "leave" in the same submission. That holds for a refused login too: the screen is
// drawn again and the menu stays open, where `leave` alone would give "close". The two web buttons
// open an address and then redraw, so the player still has a Main screen afterwards.
INSTANTIATE_TEST_SUITE_P(
    FromMain, ScreenMoves,
    ::testing::Values(
        MoveCase{"about", {}, {press({"about"})}, {"show About"}},
        MoveCase{"settings", {}, {press({"settings"})}, {"show Settings"}},
        // Nothing after close is read: the later press writes neither a screen nor not_running.
        MoveCase{"leave_closes_and_reads_no_further", {}, {leave, press({"about"})}, {"close"}},
        MoveCase{
            "refused_login_redraws_main", {}, {from_main("", "", {{"play", ""}})}, {"show Main"}},
        MoveCase{"play_starts", {}, {from_main("Ann", "pw", {{"play", ""}})}, login_ops},
        MoveCase{
            "enter_in_name_starts", {}, {from_main("Ann", "pw", {{"enter", "name"}})}, login_ops},
        MoveCase{"enter_in_password_starts",
                 {},
                 {from_main("Ann", "pw", {{"enter", "password"}})},
                 login_ops},
        MoveCase{"enter_in_name_with_leave_is_a_login",
                 {},
                 {from_main("Ann", "pw", {{"enter", "name"}, {"leave", true}})},
                 login_ops},
        MoveCase{"refused_enter_with_leave_stays",
                 {},
                 {from_main("", "", {{"enter", "password"}, {"leave", true}})},
                 {"show Main"}},
        MoveCase{"signup", {}, {press({"signup"})}, {"open_url", "show Main"}},
        MoveCase{"forgot", {}, {press({"forgot"})}, {"open_url", "show Main"}},
        MoveCase{"back_on_main_redraws_main", {}, {press({"back"})}, back_ops},
        MoveCase{"reconnect_on_main_reconnects", {}, {press({"reconnect"})}, reconnect_ops}),
    case_name<MoveCase>);

// Leaving a secondary screen goes back to Main with the same operations as its back button; it
// takes a second leave, now on Main, to close the menu. In the toggle row the five setting_set
// entries are the three look settings, then the post-processing memory, then post-processing
// itself. The redraw of Settings comes after all five, and going back then writes two record
// fields before Main is shown.
INSTANTIATE_TEST_SUITE_P(
    FromAboutAndSettings, ScreenMoves,
    ::testing::Values(
        MoveCase{
            "about_back", {}, {press({"about"}), press({"back"})}, then({"show About"}, back_ops)},
        MoveCase{"about_leave", {}, {press({"about"}), leave}, then({"show About"}, back_ops)},
        MoveCase{"about_leave_twice_closes",
                 {},
                 {press({"about"}), leave, leave},
                 then({"show About"}, back_ops, {"close"})},
        MoveCase{"about_privacy",
                 {},
                 {press({"about"}), press({"privacy"})},
                 {"show About", "open_url", "show About"}},
        MoveCase{"about_deletion",
                 {},
                 {press({"about"}), press({"deletion"})},
                 {"show About", "open_url", "show About"}},
        MoveCase{"settings_back",
                 {},
                 {press({"settings"}), press({"back"})},
                 then({"show Settings"}, back_ops)},
        MoveCase{
            "settings_leave", {}, {press({"settings"}), leave}, then({"show Settings"}, back_ops)},
        MoveCase{"settings_toggle_then_back",
                 {},
                 {press({"settings"}), R"({"submit": {"enhanced_look": "true"}})", press({"back"})},
                 {"show Settings", "setting_set", "setting_set", "setting_set", "setting_set",
                  "setting_set", "show Settings", "record_write", "record_write", "show Main"}}),
    case_name<MoveCase>);

// The Error and Reconnect screens are left like the secondary ones: the first leave leads to Main
// and the second closes. When "reconnect" and "back" arrive together, reconnect wins. A refused
// login made from the Error screen draws that screen again, not Main, while an accepted one starts
// just as it does from Main.
INSTANTIATE_TEST_SUITE_P(
    FromMessages, ScreenMoves,
    ::testing::Values(
        MoveCase{"error_ok", error_start, {press({"back"})}, back_ops},
        MoveCase{"error_leave", error_start, {leave}, back_ops},
        MoveCase{
            "error_leave_twice_closes", error_start, {leave, leave}, then(back_ops, {"close"})},
        MoveCase{"empty_error_leave", {"--error-message", ""}, {leave}, back_ops},
        MoveCase{"reconnect_back", reconnect_start, {press({"back"})}, back_ops},
        MoveCase{"reconnect_leave", reconnect_start, {leave}, back_ops},
        MoveCase{"reconnect_with_message_leave", reconnect_with_message, {leave}, back_ops},
        MoveCase{"reconnect_leave_twice_closes",
                 reconnect_with_message,
                 {leave, leave},
                 then(back_ops, {"close"})},
        MoveCase{"reconnect", reconnect_start, {press({"reconnect"})}, reconnect_ops},
        MoveCase{"reconnect_and_back_is_a_reconnect",
                 reconnect_with_message,
                 {press({"reconnect", "back"})},
                 reconnect_ops},
        MoveCase{"refused_login_on_error_screen_redraws_it",
                 error_start,
                 {from_main("", "", {{"play", ""}})},
                 {"show Error"}},
        MoveCase{"login_from_error_screen_starts",
                 error_start,
                 {from_main("Ann", "pw", {{"play", ""}})},
                 login_ops}),
    case_name<MoveCase>);

// The first test in the handler's order claims a submission that several would.
INSTANTIATE_TEST_SUITE_P(
    FirstClaimWins, ScreenMoves,
    ::testing::Values(
        MoveCase{"back_before_play",
                 {},
                 {from_main("Ann", "pw", {{"play", ""}, {"back", ""}})},
                 back_ops},
        MoveCase{"play_before_signup",
                 {},
                 {from_main("Ann", "pw", {{"play", ""}, {"signup", ""}})},
                 login_ops},
        MoveCase{
            "signup_before_about", {}, {press({"signup", "about"})}, {"open_url", "show Main"}},
        MoveCase{"about_before_settings", {}, {press({"settings", "about"})}, {"show About"}},
        MoveCase{"button_before_leave",
                 {},
                 {R"({"submit": {"about": ""}, "leave": true})"},
                 {"show About"}},
        MoveCase{"look_switch_before_back",
                 {},
                 {press({"settings"}), R"({"submit": {"enhanced_look": "true", "back": ""}})"},
                 {"show Settings", "setting_set", "setting_set", "setting_set", "setting_set",
                  "setting_set", "show Settings"}}),
    case_name<MoveCase>);

// Inputs that no rule claims: after `setup` has written `setup_writes`, the
// `tested` lines add not a single line, and the menu keeps running.
struct QuietCase {
    std::string name;
    std::string world;  // empty: the sample build
    // Lines that bring the menu to the screen under test; empty means that the tested lines meet
    // the first screen.
    std::vector<std::string> setup;
    // Must list everything that `setup` causes, because the test compares it with the digest of
    // the whole run.
    Digest setup_writes;
    std::vector<std::string> tested;
};

class QuietInput : public ::testing::TestWithParam<QuietCase> {};

// Setup and tested lines go through one session, and silence is proved by subtraction: if the
// digest of both equals what setup alone writes, the tested lines wrote nothing.
TEST_P(QuietInput, ChangesNothingAndDrawsNothing) {
    const auto& c = GetParam();
    auto input = c.setup;
    // Appended after the setup, since the same line can mean something on one screen and nothing
    // on another.
    input.insert(input.end(), c.tested.begin(), c.tested.end());
    const auto run = run_case(c.world, {}, input);
    EXPECT_EQ(run.status, 0) << run.stderr_text;
    EXPECT_EQ(digest(after_load(run.lines)), c.setup_writes);
    // A null "kind" in the end record shows that no input made the menu ask for a start or a
    // close. `testing` here names vellmora::testing, the nearest enclosing match; GoogleTest's own
    // namespace needs the leading colons used elsewhere in these files.
    EXPECT_EQ(testing::find(run.lines, "end").at("record").at("kind"), nullptr);
}

// A configuration whose two page addresses the menu does not open, unlike those of the sample
// build, where the same buttons give "open_url" and a redraw.
const std::string no_pages = R"({"server": "s", "port": 1, "privacy_url": "http://x.example/p",
                                 "deletion_url": ""})";
// Rows that start from this list must expect {"show Settings"} as their setup writes, and those
// that start from to_about must expect {"show About"}.
const std::vector<std::string> to_settings = {press({"settings"})};
const std::vector<std::string> to_about = {press({"about"})};

// Enter counts only when it names exactly "name" or "password": `true`, another field, an empty
// name and "Name" are all passed over. Such an unclaimed Enter also keeps a "leave" in the same
// submission from closing the menu. Filled text fields without a button do nothing by themselves.
INSTANTIATE_TEST_SUITE_P(
    Submissions, QuietInput,
    ::testing::Values(
        QuietCase{"empty_submission", "", {}, {}, {R"({"submit": {}})"}},
        QuietCase{"text_fields_alone", "", {}, {}, {from_main("Ann", "pw", json::object())}},
        QuietCase{"unknown_field", "", {}, {}, {R"({"submit": {"title": "x", "t": ""}})"}},
        QuietCase{"enter_without_field_and_leave",
                  "",
                  {},
                  {},
                  {from_main("Ann", "pw", {{"enter", true}, {"leave", true}})}},
        QuietCase{"enter_in_other_field_and_leave",
                  "",
                  {},
                  {},
                  {from_main("Ann", "pw", {{"enter", "title"}, {"leave", true}})}},
        QuietCase{"enter_in_unnamed_field_and_leave",
                  "",
                  {},
                  {},
                  {from_main("Ann", "pw", {{"enter", ""}, {"leave", true}})}},
        QuietCase{"enter_in_field_of_other_case",
                  "",
                  {},
                  {},
                  {from_main("Ann", "pw", {{"enter", "Name"}})}}),
    case_name<QuietCase>);

// Event names are compared with their case, so "Quit" is not recognised. A window line is taken in
// without a drawing even when it would change the layout: 400 by 800 calls for Portrait, yet
// nothing is written until something else causes a redraw, which the WindowTurn cases follow up.
INSTANTIATE_TEST_SUITE_P(
    EventsAndWindow, QuietInput,
    ::testing::Values(
        QuietCase{"window_resized", "", {}, {}, {R"({"event": "window_resized"})"}},
        QuietCase{"fullscreen_changed", "", {}, {}, {R"({"event": "fullscreen_changed"})"}},
        QuietCase{"quit_in_other_case", "", {}, {}, {R"({"event": "Quit"})"}},
        QuietCase{"empty_event", "", {}, {}, {R"({"event": ""})"}},
        QuietCase{"other_event_on_about",
                  "",
                  to_about,
                  {"show About"},
                  {R"({"event": "window_resized"})"}},
        QuietCase{"window_turned_tall", "", {}, {}, {R"({"window": [400, 800]})"}},
        QuietCase{"window_gives_nothing", "", {}, {}, {R"({"window": "none"})"}},
        QuietCase{"window_without_size", "", {}, {}, {R"({"window": "nosize"})"}},
        QuietCase{"window_information_gone", "", {}, {}, {R"({"window": "unavailable"})"}}),
    case_name<QuietCase>);

// The switch takes exactly "true" or "false"; other case, a trailing blank, an empty value or
// "yes" leaves the settings alone and does not even redraw the box. The last two rows send valid
// values from Main and About, where they are ignored because the switch belongs to the Settings
// screen.
INSTANTIATE_TEST_SUITE_P(
    LookSwitchValues, QuietInput,
    ::testing::Values(
        QuietCase{"upper_case_true",
                  "",
                  to_settings,
                  {"show Settings"},
                  {R"({"submit": {"enhanced_look": "TRUE"}})"}},
        QuietCase{"capitalised_false",
                  "",
                  to_settings,
                  {"show Settings"},
                  {R"({"submit": {"enhanced_look": "False"}})"}},
        QuietCase{"empty_value",
                  "",
                  to_settings,
                  {"show Settings"},
                  {R"({"submit": {"enhanced_look": ""}})"}},
        QuietCase{
            "yes", "", to_settings, {"show Settings"}, {R"({"submit": {"enhanced_look": "yes"}})"}},
        QuietCase{"true_with_blank",
                  "",
                  to_settings,
                  {"show Settings"},
                  {R"({"submit": {"enhanced_look": "true "}})"}},
        QuietCase{"true_on_main", "", {}, {}, {R"({"submit": {"enhanced_look": "true"}})"}},
        QuietCase{"false_on_about",
                  "",
                  to_about,
                  {"show About"},
                  {R"({"submit": {"enhanced_look": "false"}})"}}),
    case_name<QuietCase>);

// A refused page gives neither "open_url" nor the redraw that follows an opened one, on Main and
// on About alike. The last row presses both buttons at once, so a refusal of one must not turn
// into an opening of the other.
INSTANTIATE_TEST_SUITE_P(
    PagesNotAllowed, QuietInput,
    ::testing::Values(
        QuietCase{"privacy_on_main", no_pages, {}, {}, {press({"privacy"})}},
        QuietCase{"deletion_on_main", no_pages, {}, {}, {press({"deletion"})}},
        QuietCase{"privacy_on_about", no_pages, to_about, {"show About"}, {press({"privacy"})}},
        QuietCase{"deletion_on_about", no_pages, to_about, {"show About"}, {press({"deletion"})}},
        QuietCase{"both_on_about_without_world_json",
                  "null",
                  to_about,
                  {"show About"},
                  {press({"privacy", "deletion"})}}),
    case_name<QuietCase>);

// A turned window draws nothing by itself; the next drawing of the Main screen
// takes the layout of the window's shape at that time.
struct TurnCase {
    std::string name;
    // Sets the window's shape at start; empty means the default window, which gives the wide
    // layout.
    std::vector<std::string> args;
    // Checked so that a case cannot pass by starting in the layout it is meant to turn into.
    std::string first_screen;
    std::string turn;
    // At least one of these lines has to cause a drawing, or the new shape would never become
    // visible in the trace.
    std::vector<std::string> redraw;
    Digest after_load;
};

class WindowTurn : public ::testing::TestWithParam<TurnCase> {};

// The turn is always the first input, sent while the first screen is still up, and the redraw
// lines follow it. Because the digest covers everything after the load, a drawing caused by the
// turn itself would appear as an extra entry at the front.
TEST_P(WindowTurn, ShowsAtTheNextDrawing) {
    const auto& c = GetParam();
    auto input = std::vector<std::string>{c.turn};
    input.insert(input.end(), c.redraw.begin(), c.redraw.end());
    const auto run = run_menu(nullptr, c.args, input);
    // Stops the test before front() is called on an empty list.
    ASSERT_FALSE(shows(run.lines).empty());
    EXPECT_EQ(screen_name(shows(run.lines).front()), c.first_screen);
    EXPECT_EQ(digest(after_load(run.lines)), c.after_load);
}

// Portrait is chosen only when the window is taller than wide, so the square 500 by 500 falls to
// Main. When the window information is gone the layout is Main too, even after a tall start: the
// last known shape is not kept.
INSTANTIATE_TEST_SUITE_P(Turns, WindowTurn,
                         ::testing::Values(TurnCase{"wide_to_tall_then_signup",
                                                    {},
                                                    "Main",
                                                    R"({"window": [400, 800]})",
                                                    {press({"signup"})},
                                                    {"open_url", "show Portrait"}},
                                           TurnCase{"tall_to_wide_then_refused_login",
                                                    {"--window", "400,800"},
                                                    "Portrait",
                                                    R"({"window": [800, 400]})",
                                                    {from_main("", "", {{"play", ""}})},
                                                    {"show Main"}},
                                           TurnCase{"tall_to_square_then_about_and_back",
                                                    {"--window", "400,800"},
                                                    "Portrait",
                                                    R"({"window": [500, 500]})",
                                                    {press({"about"}), press({"back"})},
                                                    then({"show About"}, back_ops)},
                                           TurnCase{"tall_then_information_gone",
                                                    {"--window", "400,800"},
                                                    "Portrait",
                                                    R"({"window": "unavailable"})",
                                                    {press({"forgot"})},
                                                    {"open_url", "show Main"}}),
                         case_name<TurnCase>);

}  // namespace
}  // namespace vellmora::testing
