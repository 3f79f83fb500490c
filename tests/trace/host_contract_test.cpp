// The trace host's own contract, driven through the built binary with a
// stand-in menu so that the real menu's behaviour cannot mask a host fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "trace_harness.h"
#include "vellmora/menu_api.h"

namespace vellmora::testing {
namespace {

using nlohmann::json;

// Must stay above with_test_menu, which is built from it: constants at this level are initialised
// in the order they are written.
const std::string test_menu = TRACE_TEST_MENU;
const std::string with_test_menu = "main_menu_script=" + test_menu;

// What the stand-in menu writes when it loads.
const std::vector<std::string> startup_ops = {"run_menu", "set_button_handler", "set_event_handler",
                                              "log"};

// Puts the test menu's own --set pair in front of the case's arguments. A case that ends in a bare
// option, such as --unset with no key, therefore still ends the command line with it.
TraceRun run_test_menu(std::vector<std::string> args, const std::string& input) {
    args.insert(args.begin(), {"--set", with_test_menu});
    return run_trace(std::move(args), input);
}

// Keeps the order of the output. A log line without a text counts as an empty one instead of
// throwing.
std::vector<std::string> log_texts(const std::vector<json>& lines) {
    std::vector<std::string> out;
    for (const auto& line : find_all(lines, "log")) out.push_back(line.value("text", ""));
    return out;
}

// Compares whole texts, not parts: a run that logged "name=Ann" does not satisfy a search for
// "name=", which is what lets the cases tell an empty value from a filled one.
bool has_log(const TraceRun& run, const std::string& text) {
    auto texts = log_texts(run.lines);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The lines the menu wrote after loading, without the final `end`.
std::vector<json> after_startup(const std::vector<json>& lines) {
    // Cuts by position, without looking at the operations. Seven lines give the fifth and sixth;
    // five give an empty list. With fewer than five the two iterators would cross, so such a run
    // also gives an empty list.
    if (lines.size() < startup_ops.size() + 1) return {};
    return {lines.begin() + static_cast<std::ptrdiff_t>(startup_ops.size()), lines.end() - 1};
}

// Gives googletest the suffix of each test's name. It accepts only letters, digits and underscores
// there, and no two cases of one suite may share a name, so new cases must keep to that.
template <class Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// ---------------------------------------------------------------------------
// The command line

struct OptionErrorCase {
    std::string name;
    // Passed after the pair that selects the test menu, so the command line is faulty only through
    // what stands here.
    std::vector<std::string> args;
};

// Found by googletest through the argument's type. Without it a failure would print the case as
// raw bytes; the same holds for the other PrintTo functions below.
void PrintTo(const OptionErrorCase& c, std::ostream* os) { *os << c.name; }

class BadCommandLineStopsBeforeRunning : public ::testing::TestWithParam<OptionErrorCase> {};

// The input holds a submission that would be echoed if the menu ran, so the empty standard output
// shows that the run stopped before the menu was loaded, not merely that there was nothing to do.
TEST_P(BadCommandLineStopsBeforeRunning, WithOneErrorLineAndStatusTwo) {
    auto run = run_test_menu(GetParam().args, "{\"submit\": {\"do\": \"echo\"}}\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.stdout_text, "");
    // Guards the next check. On empty text, find gives npos and size() - 1 wraps round to that
    // same largest value, so the comparison would pass with no error line at all.
    ASSERT_FALSE(run.stderr_text.empty());
    // The first line break must be the last character, which means exactly one line, properly
    // ended.
    EXPECT_EQ(run.stderr_text.find('\n'), run.stderr_text.size() - 1) << run.stderr_text;
}

// Covers unknown or incomplete options, window sizes that are not two whole numbers in range, and
// options that contradict each other. 4294967297 is 2^32 + 1: cut down to 32 bits it would pass as
// a width of 1, so the range has to be checked before narrowing.
INSTANTIATE_TEST_SUITE_P(
    Options, BadCommandLineStopsBeforeRunning,
    ::testing::Values(
        OptionErrorCase{"unknown_option", {"--bogus"}},
        OptionErrorCase{"positional_argument", {"extra"}},
        OptionErrorCase{"set_without_equals", {"--set", "name"}},
        OptionErrorCase{"set_with_empty_key", {"--set", "=Ann"}},
        OptionErrorCase{"unset_without_key", {"--unset"}},
        OptionErrorCase{"window_past_int", {"--window", "4294967297,600"}},
        OptionErrorCase{"window_negative", {"--window", "-800,600"}},
        OptionErrorCase{"window_not_numbers", {"--window", "wide,tall"}},
        OptionErrorCase{"window_one_number", {"--window", "800"}},
        OptionErrorCase{"window_three_numbers", {"--window", "800,600,2"}},
        OptionErrorCase{"window_without_value", {"--window"}},
        OptionErrorCase{"window_and_window_none", {"--window", "800,600", "--window-none"}},
        OptionErrorCase{"window_none_and_no_info", {"--window-none", "--no-window-info"}},
        OptionErrorCase{"nosize_and_no_info", {"--window-nosize", "--no-window-info"}},
        OptionErrorCase{"dir_sep_and_no_dir_sep", {"--dir-sep", "\\", "--no-dir-sep"}}),
    case_name<OptionErrorCase>);

struct OptionEffectCase {
    std::string name;
    std::vector<std::string> args;
    // Must equal one log line in full, as has_log does not search within a text.
    std::string probed;  // a log text the stand-in menu's probe writes
};

void PrintTo(const OptionEffectCase& c, std::ostream* os) { *os << c.name; }

class OptionsShapeWhatTheMenuSees : public ::testing::TestWithParam<OptionEffectCase> {};

// The probe reports the window, the separator, the version, the error, the reconnect request and
// the setting named by "key" in separate log lines. One input line thus serves all the cases, and
// each looks only for the text it cares about.
TEST_P(OptionsShapeWhatTheMenuSees, AtTheFirstStart) {
    auto run =
        run_test_menu(GetParam().args, "{\"submit\": {\"do\": \"probe\", \"key\": \"name\"}}\n");
    EXPECT_EQ(run.status, 0) << run.stderr_text;
    EXPECT_TRUE(has_log(run, GetParam().probed)) << run.stdout_text;
}

// Near neighbours are kept apart on purpose: a window of no size, no window, a window without a
// size and no window information are four different answers, and an empty error message is not the
// same as none. The --set and --unset options apply from left to right, so the later one wins, and
// a pair is split at its first equals sign: "name=a=b" gives the value "a=b".
INSTANTIATE_TEST_SUITE_P(
    Options, OptionsShapeWhatTheMenuSees,
    ::testing::Values(
        OptionEffectCase{"default_window", {}, "window=1024x768"},
        OptionEffectCase{"window_size", {"--window", "800,1200"}, "window=800x1200"},
        // A minimised window reports such a size.
        OptionEffectCase{"window_of_no_size", {"--window", "0,0"}, "window=0x0"},
        OptionEffectCase{"window_none", {"--window-none"}, "window=none"},
        OptionEffectCase{"window_nosize", {"--window-nosize"}, "window=nosize"},
        OptionEffectCase{"no_window_info", {"--no-window-info"}, "window=unavailable"},
        OptionEffectCase{"default_dir_sep", {}, "sep=/"},
        OptionEffectCase{"dir_sep", {"--dir-sep", "\\"}, "sep=\\"},
        OptionEffectCase{"no_dir_sep", {"--no-dir-sep"}, "sep=<none>"},
        OptionEffectCase{"default_version", {}, "version=Vellmora 0.1.0"},
        OptionEffectCase{
            "project_and_version", {"--project", "Tern", "--version", "2.5"}, "version=Tern 2.5"},
        OptionEffectCase{"no_error_message", {}, "error=<none>"},
        OptionEffectCase{
            "error_message", {"--error-message", "Connection lost"}, "error=Connection lost"},
        OptionEffectCase{"empty_error_message", {"--error-message", ""}, "error="},
        OptionEffectCase{"no_reconnect_request", {}, "reconnect=no"},
        OptionEffectCase{"reconnect_request", {"--reconnect-request"}, "reconnect=yes"},
        OptionEffectCase{"set", {"--set", "name=Ann"}, "name=Ann"},
        OptionEffectCase{"set_keeps_later_equals", {"--set", "name=a=b"}, "name=a=b"},
        OptionEffectCase{"set_empty_value", {"--set", "name="}, "name="},
        OptionEffectCase{"last_set_wins", {"--set", "name=Ann", "--set", "name=Bo"}, "name=Bo"},
        OptionEffectCase{
            "unset_after_set", {"--set", "name=Ann", "--unset", "name"}, "name=<unset>"},
        OptionEffectCase{"set_after_unset", {"--unset", "name", "--set", "name=Bo"}, "name=Bo"}),
    case_name<OptionEffectCase>);

// Calls run_trace directly, because run_test_menu would replace the default that is under test.
TEST(DefaultMenu, IsTheBuiltMenuFile) {
    auto run = run_trace({}, "");
    // front() and back() on an empty list are undefined, so a host that wrote nothing has to stop
    // the test here.
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.front(), (json{{"op", "run_menu"}, {"file", menu_file().string()}}));
    // The default is also an ordinary setting, visible in the store, and not just a fallback used
    // while loading.
    EXPECT_EQ(run.lines.back()["settings"]["main_menu_script"], menu_file().string());
}

// ---------------------------------------------------------------------------
// Input lines

struct SubmitCase {
    std::string name;
    std::string line;
    // The one log text the test menu writes for the line: the fields, the Enter mark and whether
    // the form was left, or the name of an event.
    std::string echoed;
};

void PrintTo(const SubmitCase& c, std::ostream* os) { *os << c.name; }

class InputLinesReachTheHandlers : public ::testing::TestWithParam<SubmitCase> {};

// Status 0 matters as much as the echo: it shows that the host did not count the line as bad
// input.
TEST_P(InputLinesReachTheHandlers, AsTheMenuExpectsThem) {
    auto run = run_test_menu({}, GetParam().line + "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(has_log(run, GetParam().echoed)) << run.stdout_text;
}

// The fields come back sorted by name, so "do", "a", "b" in the input is expected as "a=1 b=
// do=echo", and an empty field is still listed. The Enter mark has three outcomes: "-" for none,
// "<no field>" for a bare true, and otherwise the field's name. A false is the same as leaving the
// key out.
INSTANTIATE_TEST_SUITE_P(
    Input, InputLinesReachTheHandlers,
    ::testing::Values(
        SubmitCase{"fields", R"({"submit": {"do": "echo", "a": "1", "b": ""}})",
                   "fields a=1 b= do=echo; enter=-; stay"},
        SubmitCase{"unicode_field", R"({"submit": {"do": "echo", "n": "Zoë ✓"}})",
                   "fields do=echo n=Zoë ✓; enter=-; stay"},
        SubmitCase{"enter_in_field", R"({"submit": {"do": "echo"}, "enter": "name"})",
                   "fields do=echo; enter=name; stay"},
        SubmitCase{"enter_without_field", R"({"submit": {"do": "echo"}, "enter": true})",
                   "fields do=echo; enter=<no field>; stay"},
        SubmitCase{"enter_false_is_no_mark", R"({"submit": {"do": "echo"}, "enter": false})",
                   "fields do=echo; enter=-; stay"},
        SubmitCase{"leave", R"({"submit": {"do": "echo"}, "leave": true})",
                   "fields do=echo; enter=-; leave"},
        SubmitCase{"enter_and_leave",
                   R"({"submit": {"do": "echo"}, "enter": "password", "leave": true})",
                   "fields do=echo; enter=password; leave"},
        SubmitCase{"event", R"({"event": "window_resized"})", "event window_resized"}),
    case_name<SubmitCase>);

struct OutsideChangeCase {
    std::string name;
    std::string line;
    // What the probe must log after the change, in the same wording as for the command line
    // options.
    std::string probed;
};

void PrintTo(const OutsideChangeCase& c, std::ostream* os) { *os << c.name; }

class OutsideChangesShowAtTheNextRead : public ::testing::TestWithParam<OutsideChangeCase> {};

// The run begins with name=Ann so that a replaced, a removed and an ignored setting all look
// different: "name=Bo", "name=<unset>" and "name=Ann". The probe stands on the second line and so
// reads the state after the change.
TEST_P(OutsideChangesShowAtTheNextRead, AndWriteNoLine) {
    auto run =
        run_test_menu({"--set", "name=Ann"},
                      GetParam().line + "\n{\"submit\": {\"do\": \"probe\", \"key\": \"name\"}}\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(has_log(run, GetParam().probed)) << run.stdout_text;
    // The change itself is not a menu operation: only the probe's log lines follow.
    for (const auto& line : after_startup(run.lines)) EXPECT_EQ(line["op"], "log") << line;
}

// The window takes two numbers or one of three words. A true or false given for a setting is read
// back by the menu as the text "true" or "false".
INSTANTIATE_TEST_SUITE_P(
    Input, OutsideChangesShowAtTheNextRead,
    ::testing::Values(
        OutsideChangeCase{"window_size", R"({"window": [600, 900]})", "window=600x900"},
        OutsideChangeCase{"window_of_no_size", R"({"window": [0, 0]})", "window=0x0"},
        OutsideChangeCase{"window_none", R"({"window": "none"})", "window=none"},
        OutsideChangeCase{"window_nosize", R"({"window": "nosize"})", "window=nosize"},
        OutsideChangeCase{"window_unavailable", R"({"window": "unavailable"})",
                          "window=unavailable"},
        OutsideChangeCase{"setting_text", R"({"setting": {"key": "name", "value": "Bo"}})",
                          "name=Bo"},
        OutsideChangeCase{"setting_yes", R"({"setting": {"key": "name", "value": true}})",
                          "name=true"},
        OutsideChangeCase{"setting_no", R"({"setting": {"key": "name", "value": false}})",
                          "name=false"},
        OutsideChangeCase{"setting_remove", R"({"setting": {"key": "name", "remove": true}})",
                          "name=<unset>"}),
    case_name<OutsideChangeCase>);

struct BadLineCase {
    std::string name;
    std::string line;
};

void PrintTo(const BadLineCase& c, std::ostream* os) { *os << c.name; }

class BadInputLine : public ::testing::TestWithParam<BadLineCase> {};

// Sends the bad line first and a good one after it. The good line's echo shows that the run went
// on, while the final status still records that something was refused.
TEST_P(BadInputLine, IsReportedChangesNothingAndTheRunGoesOn) {
    auto run = run_test_menu({}, GetParam().line + "\n{\"submit\": {\"do\": \"echo\"}}\n");
    EXPECT_EQ(run.status, 1);
    // Four loading lines, one report for the bad line, one echo for the good one and the end: any
    // further line, such as a partly applied submission, breaks the match.
    auto expected = startup_ops;
    expected.insert(expected.end(), {"bad_input", "log", "end"});
    EXPECT_EQ(ops(run.lines), expected) << run.stdout_text;

    auto bad = find(run.lines, "bad_input");
    // Input lines are counted from 1.
    EXPECT_EQ(bad["line"], 1);
    // Reading the error as a string throws when it is of another type, so the type is settled
    // first.
    ASSERT_TRUE(bad["error"].is_string());
    EXPECT_FALSE(bad["error"].get<std::string>().empty());
    // The line may hold a password: its text must not come back out.
    EXPECT_EQ(run.stdout_text.find("hunter2"), std::string::npos);
    // The store still holds just the setting from the command line, so a refused "setting" line
    // left nothing behind.
    EXPECT_EQ(run.lines.back()["settings"], (json{{"main_menu_script", test_menu}}));
}

// Where "hunter2" appears, it sits in the very part a careless error text would quote. The NUL
// case needs its explicit length: 17 characters of valid JSON, the NUL and 7 more make 25, whereas
// a string built from the literal alone would end at the NUL and be a good line. The last case is
// well formed and is refused only because no game has been started.
INSTANTIATE_TEST_SUITE_P(
    Input, BadInputLine,
    ::testing::Values(
        BadLineCase{"not_json", R"({"submit": {"password": "hunter2"})"},
        BadLineCase{"not_an_object", R"(["hunter2"])"},
        BadLineCase{"unknown_shape", R"({"press": "hunter2"})"},
        BadLineCase{"extra_key", R"({"submit": {"password": "hunter2"}, "when": 1})"},
        BadLineCase{"submit_not_object", R"({"submit": "hunter2"})"},
        BadLineCase{"field_not_text", R"({"submit": {"do": "echo", "password": ["hunter2"]}})"},
        BadLineCase{"field_number", R"({"submit": {"do": "echo", "port": 30000}})"},
        BadLineCase{"enter_number", R"({"submit": {"password": "hunter2"}, "enter": 1})"},
        BadLineCase{"leave_text", R"({"submit": {"do": "echo"}, "leave": "yes"})"},
        BadLineCase{"event_not_text", R"({"event": 5})"},
        BadLineCase{"event_and_submit", R"({"event": "quit", "submit": {}})"},
        // A NUL ends the text for some readers and not for others: the line
        // is refused rather than read as the part before it.
        BadLineCase{"nul_byte", std::string("{\"event\": \"quit\"}\0hunter2", 25)},
        BadLineCase{"window_negative", R"({"window": [-1, 600]})"},
        BadLineCase{"window_past_int", R"({"window": [4294967297, 600]})"},
        BadLineCase{"window_fraction", R"({"window": [800.5, 600]})"},
        BadLineCase{"window_one_number", R"({"window": [800]})"},
        BadLineCase{"window_word", R"({"window": "big"})"},
        BadLineCase{"setting_without_key", R"({"setting": {"value": "hunter2"}})"},
        BadLineCase{"setting_number", R"({"setting": {"key": "name", "value": 3}})"},
        BadLineCase{"setting_remove_false", R"({"setting": {"key": "name", "remove": false}})"},
        BadLineCase{"setting_value_and_remove",
                    R"({"setting": {"key": "name", "value": "x", "remove": true}})"},
        BadLineCase{"game_ends_not_object", R"({"game_ends": true})"},
        BadLineCase{"game_ends_unknown_key", R"({"game_ends": {"code": 1}})"},
        BadLineCase{"game_ends_while_running", R"({"game_ends": {}})"}),
    case_name<BadLineCase>);

TEST(InputLineNumbers, CountBlankLinesThatAreSkipped) {
    auto run = run_test_menu({}, "\n   \n\t\nnot json\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(find(run.lines, "bad_input")["line"], 4);
}

// ---------------------------------------------------------------------------
// Starting a game and its end

const std::string login = R"({"submit": {"do": "start", "name": "Ann", "password": "pw"}})";

// Once a game has started there is no menu to receive anything. Such lines are reported one by one
// but are not bad input, so the status stays 0, and the quit event does not close anything either.
TEST(AfterAStart, SubmissionsAndEventsAreNotRunning) {
    auto run = run_test_menu(
        {}, login + "\n" + R"({"submit": {"do": "echo"}})" + "\n" + R"({"event": "quit"})" + "\n");
    EXPECT_EQ(run.status, 0);
    // Kept in a variable because the iterators below must all come from one and the same list.
    const auto all = ops(run.lines);
    const auto start = std::find(all.begin(), all.end(), "start");
    ASSERT_NE(start, all.end());
    // Compares everything from the start line to the end, so an echo or a "close" between them
    // would fail the test.
    EXPECT_EQ(std::vector<std::string>(start, all.end()),
              (std::vector<std::string>{"start", "not_running", "not_running", "end"}));
    auto not_running = find_all(run.lines, "not_running");
    // Stops here on a wrong count, since the next two lines index into the list.
    ASSERT_EQ(not_running.size(), 2u);
    EXPECT_EQ(not_running[0]["line"], 2);
    EXPECT_EQ(not_running[1]["line"], 3);
}

struct GameEndsCase {
    std::string name;
    std::string line;
    std::string error;      // what the restarted menu reads back
    std::string reconnect;  // likewise
};

void PrintTo(const GameEndsCase& c, std::ostream* os) { *os << c.name; }

class GameEnds : public ::testing::TestWithParam<GameEndsCase> {};

TEST_P(GameEnds, StartsTheMenuAgainWithTheGamesReturn) {
    auto run =
        run_test_menu({"--error-message", "old"}, login + "\n" + GetParam().line + "\n" +
                                                      R"({"submit": {"do": "probe"}})" + "\n");
    EXPECT_EQ(run.status, 0);
    const auto all = ops(run.lines);
    const auto start = std::find(all.begin(), all.end(), "start");
    // The slice that follows takes the four lines right after "start", which only makes sense once
    // that line has been found.
    ASSERT_NE(start, all.end());
    // A full new load: the menu installs its handlers again.
    EXPECT_EQ(std::vector<std::string>(start + 1, start + 1 + static_cast<int>(startup_ops.size())),
              startup_ops);
    EXPECT_TRUE(has_log(run, "error=" + GetParam().error)) << run.stdout_text;
    EXPECT_TRUE(has_log(run, "reconnect=" + GetParam().reconnect)) << run.stdout_text;

    // The mark the login set counts for that one start only; the rest of the
    // record outlives the game.
    const auto& record = run.lines.back()["record"];
    EXPECT_EQ(record["reconnect_mark"], false);
    // The name came from the login, before the game, and must still be there at the end of the
    // run.
    EXPECT_EQ(record["player_name"], "Ann");
}

// Both keys are optional: one left out means no message or no request, and a null message is the
// same as leaving it out. With the empty object the menu finds neither.
INSTANTIATE_TEST_SUITE_P(
    Input, GameEnds,
    ::testing::Values(
        GameEndsCase{"with_error", R"({"game_ends": {"error_message": "Server closed"}})",
                     "Server closed", "no"},
        GameEndsCase{"with_reconnect_request", R"({"game_ends": {"reconnect_request": true}})",
                     "<none>", "yes"},
        GameEndsCase{"with_both",
                     R"({"game_ends": {"error_message": "Kicked", "reconnect_request": true}})",
                     "Kicked", "yes"},
        GameEndsCase{"null_error_is_none", R"({"game_ends": {"error_message": null}})", "<none>",
                     "no"},
        GameEndsCase{"empty_is_a_clean_end", R"({"game_ends": {}})", "<none>", "no"}),
    case_name<GameEndsCase>);

struct PasswordCase {
    std::string name;
    // Pasted into the input line as it is, so it brings its own quotation marks and must be valid
    // JSON.
    std::string password_json;  // as it appears in the input line
    // The same password after decoding, used only to search the output for it.
    std::string plain;          // as the host must never write it
    json shown;
};

void PrintTo(const PasswordCase& c, std::ostream* os) { *os << c.name; }

class Password : public ::testing::TestWithParam<PasswordCase> {};

// The password passes through three lines of the output: when the menu writes it, when the game
// starts and at the end. Each has to show the same length and digest, and neither output stream
// may hold the plain text.
TEST_P(Password, IsShownOnlyAsLengthAndDigest) {
    auto run = run_test_menu({}, R"({"submit": {"do": "start", "name": "Ann", "password": )" +
                                     GetParam().password_json + "}}\n");
    ASSERT_EQ(run.status, 0);
    const auto& shown = GetParam().shown;

    // Begins as null, so a run that never writes the password fails the comparison below. If it
    // were written more than once, the last write would count.
    json written;
    for (const auto& line : find_all(run.lines, "record_write"))
        if (line["field"] == "password") written = line["value"];
    EXPECT_EQ(written, shown);
    EXPECT_EQ(find(run.lines, "start")["record"]["password"], shown);
    EXPECT_EQ(run.lines.back()["record"]["password"], shown);

    // An empty text is found at position 0 of any string, so the search would fail for the empty
    // password although nothing had leaked.
    if (!GetParam().plain.empty()) {
        EXPECT_EQ(run.stdout_text.find(GetParam().plain), std::string::npos);
        EXPECT_EQ(run.stderr_text.find(GetParam().plain), std::string::npos);
    }
}

// The length counts bytes, not characters: "pä ss" has five characters, but "ä" takes two bytes in
// UTF-8, which makes 6. An empty password is still shown as an object with length 0, unlike one
// that was never set, which is null.
INSTANTIATE_TEST_SUITE_P(
    Record, Password,
    ::testing::Values(
        PasswordCase{
            "ascii",
            R"("hunter2-Secret")",
            "hunter2-Secret",
            {{"length", 14},
             {"sha256", "a00c9f14872704ea2d9104b3cf16d48350765105fe0a722a52c4f634d6cf9cdd"}}},
        PasswordCase{
            "length_counts_utf8_bytes",
            R"("pä ss")",
            "pä ss",
            {{"length", 6},
             {"sha256", "93c77c9e7fe0bf2271586735cf765c0fc39fa43bb667a66f00ad91dadb03276d"}}},
        PasswordCase{
            "empty",
            R"("")",
            "",
            {{"length", 0},
             {"sha256", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"}}}),
    case_name<PasswordCase>);

// Fills the store from both sides, "name" by an option and "look" by the menu, and expects them
// together in the last line.
TEST(EndLine, CarriesTheWholeSettingsStoreAndRecord) {
    auto run = run_test_menu({"--set", "name=Ann", "--error-message", "old"},
                             R"({"submit": {"do": "set", "key": "look", "value": "on"}})"
                             "\n" +
                                 login + "\n");
    ASSERT_EQ(run.status, 0);
    const auto& end = run.lines.back();
    EXPECT_EQ(end["op"], "end");
    // Compares the whole object, so a setting the host added by itself would fail the test as
    // well.
    EXPECT_EQ(end["settings"],
              (json{{"main_menu_script", test_menu}, {"name", "Ann"}, {"look", "on"}}));
    // The message "old" is gone because the login writes null over it. The reconnect mark is still
    // true since no game end follows to use it up. The port is text, not a number.
    EXPECT_EQ(end["record"], (json{{"kind", "join_remote"},
                                   {"player_name", "Ann"},
                                   {"password",
                                    {{"length", 2},
                                     {"sha256",
                                      "30c952fab122c3f9759f02a6d95c3758b246b4fee239957b2d4fee46e26"
                                      "170c4"}}},
                                   {"address", "127.0.0.1"},
                                   {"port", "30000"},
                                   {"local_world", nullptr},
                                   {"account_rule", "login_only"},
                                   {"error_message", nullptr},
                                   {"reconnect_request", false},
                                   {"reconnect_mark", true}}));
}

// With no input the menu never writes to the record. Values that can be absent are then null,
// while the two flags have no such state and show false; leaving any of these keys out would fail
// too.
TEST(EndLine, ShowsAnUntouchedRecordAsNulls) {
    auto run = run_test_menu({}, "");
    EXPECT_EQ(run.lines.back()["record"], (json{{"kind", nullptr},
                                                {"player_name", nullptr},
                                                {"password", nullptr},
                                                {"address", nullptr},
                                                {"port", nullptr},
                                                {"local_world", nullptr},
                                                {"account_rule", nullptr},
                                                {"error_message", nullptr},
                                                {"reconnect_request", false},
                                                {"reconnect_mark", false}}));
}

// ---------------------------------------------------------------------------
// Closing

TEST(Close, EndsTheRunAndLaterLinesAreNotRead) {
    // The menu closes both on a submission and on the quit event, and the host has to stop reading
    // in either case.
    for (const std::string closing : {R"({"submit": {"do": "close"}})", R"({"event": "quit"})"}) {
        SCOPED_TRACE(closing);
        // The line after the closing one would raise the status to 1 and add a "bad_input" line if
        // it were read, and the last one would add an echo.
        auto run = run_test_menu({}, closing + "\nnot json\n" + R"({"submit": {"do": "echo"}})");
        EXPECT_EQ(run.status, 0);
        const auto all = ops(run.lines);
        // With fewer than two operations the index below would wrap round to a huge number.
        ASSERT_GE(all.size(), 2u);
        EXPECT_EQ(all[all.size() - 2], "close");
        EXPECT_EQ(all.back(), "end");
        // The end line is written once, whichever way the run finishes.
        EXPECT_EQ(std::count(all.begin(), all.end(), "end"), 1);
    }
}

// ---------------------------------------------------------------------------
// When there is no menu to run

struct NoMenuCase {
    std::string name;
    std::vector<std::string> args;  // "{dir}" stands for the test's folder
    // True where a file was named but could not be used, which the engine reports as an error
    // before the run ends. With no file named there is nothing to report.
    bool engine_logs;
};

void PrintTo(const NoMenuCase& c, std::ostream* os) { *os << c.name; }

class NoMenu : public ::testing::TestWithParam<NoMenuCase> {};

// Uses run_trace directly, as each case brings its own setting for the menu file. The input is
// deliberately bad: had it been read, the status would be 1 and a "bad_input" line would appear.
TEST_P(NoMenu, EndsTheRunWithoutReadingInput) {
    TempDir dir;
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // host looks at the file.
    std::ofstream(dir.path() / "notes.txt") << "not a module\n";
    std::vector<std::string> args;
    // Takes a copy of each argument, because the case itself is constant. Its "{dir}" is five
    // characters long and is replaced once; arguments without it pass unchanged.
    for (auto arg : GetParam().args) {
        if (auto at = arg.find("{dir}"); at != std::string::npos)
            arg.replace(at, 5, dir.path().string());
        args.push_back(arg);
    }

    auto run = run_trace(args, "not json\n");
    EXPECT_EQ(run.status, 0);
    // These two lines are the whole output, so none of the loading lines may appear; the optional
    // log line goes before them.
    std::vector<std::string> expected{"no_menu", "end"};
    if (GetParam().engine_logs) expected.insert(expected.begin(), "log");
    ASSERT_EQ(ops(run.lines), expected) << run.stdout_text;
    if (GetParam().engine_logs) {
        EXPECT_EQ(run.lines.front()["level"], "error");
    }
    // A line without a reason gives the empty default here and fails just like an empty reason.
    EXPECT_FALSE(find(run.lines, "no_menu").value("reason", "").empty());
}

// An unset and an empty setting both count as having no menu and end quietly. A path to nothing
// and a file that is not a module are told apart from these by the error line.
INSTANTIATE_TEST_SUITE_P(
    Startup, NoMenu,
    ::testing::Values(NoMenuCase{"unset", {"--unset", "main_menu_script"}, false},
                      NoMenuCase{"empty", {"--set", "main_menu_script="}, false},
                      NoMenuCase{"missing_file", {"--set", "main_menu_script={dir}/none.so"}, true},
                      NoMenuCase{
                          "not_a_module", {"--set", "main_menu_script={dir}/notes.txt"}, true}),
    case_name<NoMenuCase>);

// The refusal appears twice, in the engine's log with the file's path and in the "no_menu" line
// without it, and both must name the two versions.
TEST(NoMenu, ModuleBuiltForAnotherBoundaryVersionIsRefusedWithItsReason) {
    const std::string module = TRACE_TEST_MENU_OTHER_VERSION;
    auto run = run_trace({"--set", "main_menu_script=" + module}, "");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(ops(run.lines), (std::vector<std::string>{"log", "no_menu", "end"}))
        << run.stdout_text;
    // Derived from the current version, so the test holds when that number goes up, provided the
    // other module is still built for exactly one more.
    const std::string built = std::to_string(menu_api_version + 1);
    const std::string ours = std::to_string(menu_api_version);
    EXPECT_EQ(find(run.lines, "no_menu")["reason"],
              "the menu file was built for boundary version " + built + ", not " + ours);
    EXPECT_EQ(run.lines.front()["text"], "Could not run the menu file " + module +
                                             ": it was built for boundary version " + built +
                                             " and this engine runs version " + ours);
}

// The setting is removed while the game runs, a change that is accepted without a line of its own.
// The game's end then looks for a menu to load, finds none and ends the run, so the bad line after
// it is never read and the status is 0.
TEST(NoMenu, AtARestartEndsTheRunThere) {
    auto run = run_test_menu({}, login + "\n" +
                                     R"({"setting": {"key": "main_menu_script", "remove": true}})" +
                                     "\n" + R"({"game_ends": {}})" + "\nnot json\n");
    EXPECT_EQ(run.status, 0);
    const auto all = ops(run.lines);
    // Keeps the step back by three from going before the beginning of the list.
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(all.end() - 3, all.end()),
              (std::vector<std::string>{"start", "no_menu", "end"}));
}

// Copies the test menu into a subfolder of a fresh folder and starts the host there. The relative
// path leads to a file only from that folder, so a full load shows that it was resolved against
// the working folder.
TEST(WorkingFolder, ResolvesARelativeMenuFile) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "menus");
    std::filesystem::copy_file(test_menu, dir.path() / "menus" / "start.so");

    auto run = run_trace({"--set", "main_menu_script=menus/start.so"}, "", dir.path());
    EXPECT_EQ(ops(run.lines), (std::vector<std::string>{"run_menu", "set_button_handler",
                                                        "set_event_handler", "log", "end"}))
        << run.stdout_text;
    // The line repeats the setting as it was given, not the full path it led to.
    EXPECT_EQ(run.lines.front()["file"], "menus/start.so");
}

// ---------------------------------------------------------------------------
// One line per engine operation

struct OperationCase {
    std::string name;
    std::string line;
    // An array even for a single line, because order and number are compared as well.
    json written;  // every line between the menu's load and `end`
};

void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.name; }

class EngineOperation : public ::testing::TestWithParam<OperationCase> {};

// An exact match of everything between loading and the end: an operation that wrote a second line,
// or none, fails here.
TEST_P(EngineOperation, WritesItsLine) {
    auto run = run_test_menu({}, GetParam().line + "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(json(after_startup(run.lines)), GetParam().written);
}

// A setting written as yes or no stays a JSON true or false in the output, not text. A file that
// does not open is an ordinary answer with "ok" false and leaves the status at 0. Bytes that are
// not UTF-8 come out as replacement characters, so each line remains valid JSON. The login writes
// all ten fields of the record, the empty ones as null, before the start line repeats them as one
// object.
INSTANTIATE_TEST_SUITE_P(
    Operations, EngineOperation,
    ::testing::Values(
        OperationCase{"setting_text", R"({"submit": {"do": "set", "key": "k", "value": "v"}})",
                      json::parse(R"([{"op": "setting_set", "key": "k", "value": "v"}])")},
        OperationCase{"setting_yes",
                      R"({"submit": {"do": "set_bool", "key": "k", "value": "yes"}})",
                      json::parse(R"([{"op": "setting_set", "key": "k", "value": true}])")},
        OperationCase{"setting_no", R"({"submit": {"do": "set_bool", "key": "k", "value": "no"}})",
                      json::parse(R"([{"op": "setting_set", "key": "k", "value": false}])")},
        OperationCase{"setting_remove", R"({"submit": {"do": "remove", "key": "k"}})",
                      json::parse(R"([{"op": "setting_remove", "key": "k"}])")},
        OperationCase{
            "open_missing_file", R"({"submit": {"do": "open", "path": "/nonexistent/world.json"}})",
            json::parse(
                R"([{"op": "open_file", "path": "/nonexistent/world.json", "ok": false}])")},
        OperationCase{"open_url", R"({"submit": {"do": "url", "url": "https://example.org/a b"}})",
                      json::parse(R"([{"op": "open_url", "url": "https://example.org/a b"}])")},
        OperationCase{"look", R"({"submit": {"do": "look", "caption": "Tern 1.0"}})",
                      json::parse(R"([{"op": "clouds", "on": true},
                                      {"op": "background", "layer": "background", "path": "bg.png"},
                                      {"op": "caption", "text": "Tern 1.0"}])")},
        OperationCase{"log_levels", R"({"submit": {"do": "levels"}})",
                      json::parse(R"([{"op": "log", "level": "error", "text": "e"},
                                      {"op": "log", "level": "warning", "text": "w"},
                                      {"op": "log", "level": "action", "text": "a"},
                                      {"op": "log", "level": "info", "text": "i"},
                                      {"op": "log", "level": "verbose", "text": "v"}])")},
        OperationCase{"bytes_that_are_not_utf8", R"({"submit": {"do": "bad_bytes"}})",
                      json::parse(R"([{"op": "caption", "text": "caption \ufffd\ufffd end"}])")},
        OperationCase{"quit_event", R"({"event": "quit"})",
                      json::parse(R"([{"op": "log", "level": "info", "text": "event quit"},
                                      {"op": "close"}])")},
        OperationCase{"login", R"({"submit": {"do": "start", "name": "Ann", "password": "pw"}})",
                      json::parse(R"([
              {"op": "record_write", "field": "kind", "value": "join_remote"},
              {"op": "record_write", "field": "player_name", "value": "Ann"},
              {"op": "record_write", "field": "password", "value": {"length": 2,
                "sha256": "30c952fab122c3f9759f02a6d95c3758b246b4fee239957b2d4fee46e26170c4"}},
              {"op": "record_write", "field": "address", "value": "127.0.0.1"},
              {"op": "record_write", "field": "port", "value": "30000"},
              {"op": "record_write", "field": "local_world", "value": null},
              {"op": "record_write", "field": "account_rule", "value": "login_only"},
              {"op": "record_write", "field": "error_message", "value": null},
              {"op": "record_write", "field": "reconnect_request", "value": false},
              {"op": "record_write", "field": "reconnect_mark", "value": true},
              {"op": "start", "record": {"kind": "join_remote", "player_name": "Ann",
                "password": {"length": 2,
                  "sha256": "30c952fab122c3f9759f02a6d95c3758b246b4fee239957b2d4fee46e26170c4"},
                "address": "127.0.0.1", "port": "30000", "local_world": null,
                "account_rule": "login_only", "error_message": null,
                "reconnect_request": false, "reconnect_mark": true}}])")}),
    case_name<OperationCase>);

// Asks for the test menu's own file, which is certain to exist as it has just been loaded.
TEST(EngineOperation, OpenFileSaysWhenItOpens) {
    auto run = run_test_menu({}, R"({"submit": {"do": "open", "path": ")" + test_menu + "\"}}\n");
    EXPECT_EQ(find(run.lines, "open_file"),
              (json{{"op", "open_file"}, {"path", test_menu}, {"ok", true}}));
}

// The line carries the form twice: as the exact text the menu sent, with its escapes, and as the
// screen read from it.
TEST(EngineOperation, ShowCarriesTheFormTextAndItsParsedScreen) {
    // The raw string keeps the backslash. It marks the semicolon as part of the label, so the
    // parsed text is "Play ; go" instead of being split into two parts.
    const std::string form = R"(size[8,4]button[1,1.5;2,1;play;Play \; go;primary]focus[play])";
    // Built with the JSON library so that the backslash in the form is escaped correctly in the
    // input line.
    auto run = run_test_menu({}, json{{"submit", {{"do", "show"}, {"form", form}}}}.dump() + "\n");
    auto show = find(run.lines, "show");
    EXPECT_EQ(show["form"], form);
    // The button's position 1,1.5 and size 2,1 become one list of four numbers, and its last part
    // turns into the "primary" flag. The size and focus are kept beside the elements, not among
    // them.
    EXPECT_EQ(show["screen"], json::parse(R"({
      "size": [8, 4], "focus": {"name": "play", "forced": false}, "errors": [],
      "elements": [{"type": "button", "name": "play", "text": "Play ; go",
                    "rect": [1, 1.5, 2, 1], "primary": true}]})"));
}

// An unknown element between two good ones must cost only itself: it is counted as one error, and
// the label after it is still read.
TEST(EngineOperation, ShowReportsAMalformedElementInTheScreen) {
    auto run = run_test_menu(
        {}, R"({"submit": {"do": "show", "form": "size[8,4]nonsense[1]label[0,0;2,1;ok]"}})"
            "\n");
    const auto screen = find(run.lines, "show")["screen"];
    EXPECT_EQ(screen["errors"].size(), 1u) << screen;
    // Checked before the element is indexed, and it also shows that the bad one left no entry
    // behind.
    ASSERT_EQ(screen["elements"].size(), 1u) << screen;
    EXPECT_EQ(screen["elements"][0]["text"], "ok");
}

}  // namespace
}  // namespace vellmora::testing
