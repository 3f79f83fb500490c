// The login and the reconnect, end to end: what a start writes into the
// setting "name" and the start record, what a refused login says, and where
// the password may and may not go.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "scenario.h"

namespace vellmora::testing {
namespace {

// The seven record fields of a login request, in the order the menu writes them.
json login_writes(const std::string& name, const std::string& password, const json& address,
                  const json& port) {
    // The shape is that of one printed line. JSON equality compares whole objects, so a missing or
    // extra key in a real line makes the comparison fail just as a wrong value does.
    const auto write = [](const char* field, json value) {
        return json{{"op", "record_write"}, {"field", field}, {"value", std::move(value)}};
    };
    // The array is compared position by position, so moving a field here changes the order the
    // tests demand. The plain password is turned into its digest at this point, and the null
    // pointer becomes a JSON null.
    return json::array({write("kind", "join_remote"), write("player_name", name),
                        write("password", password_digest(password)), write("address", address),
                        write("port", port), write("local_world", nullptr),
                        write("account_rule", "login_only")});
}

// Collects the writes in the order they were printed and packs them into a JSON array, the type
// login_writes returns. One comparison then covers the count, the order and the content of the
// writes.
json record_writes(const std::vector<json>& lines) {
    json out = json::array();
    for (const auto& line : find_all(lines, "record_write")) out.push_back(line);
    return out;
}

// ---------------------------------------------------------------------------
// The player name loses ASCII white space at its ends, and nothing else.

struct NameCase {
    std::string name;
    std::string typed;
    // The expected name after trimming. It is optional because an empty result is not saved as ""
    // but turns the login away, which the test checks in a branch of its own.
    std::optional<std::string> saved;  // nothing: refused as empty
};

// The fixture has no state of its own. It ties the case type to the suite name, so that GetParam
// returns a NameCase.
class PlayerName : public ::testing::TestWithParam<NameCase> {};

// One login per case, with a fixed password that is not empty, so the name alone decides whether
// the login starts. A name that passes is checked in three places: the setting write, the start
// record and the settings at the end.
TEST_P(PlayerName, IsTrimmedOfAsciiWhiteSpaceOnly) {
    const auto& c = GetParam();
    const auto run = run_menu(nullptr, {}, {from_main(c.typed, "pw", {{"play", ""}})});
    const auto after = after_load(run.lines);
    if (!c.saved) {
        // A fatal check, because the next line reads after[0] and needs at least one line to be
        // there.
        ASSERT_EQ(digest(after), Digest{"show Main"});
        EXPECT_EQ(status_text(after[0]), "Type your player name.");
        // A refused name leaves the key out altogether. Storing an empty text under "name" would
        // fail here.
        EXPECT_FALSE(end_settings(run).contains("name"));
        return;
    }
    ASSERT_EQ(digest(after), login_ops);
    // The setting must be the first thing written after the load, ahead of the record fields and
    // the start. It holds the trimmed name, not the typed one.
    EXPECT_EQ(after[0], (json{{"op", "setting_set"}, {"key", "name"}, {"value", *c.saved}}));
    EXPECT_EQ(find(after, "start").at("record").at("player_name"), *c.saved);
    EXPECT_EQ(end_settings(run).at("name"), *c.saved);
}

// Three groups: white space at the ends goes, white space inside or beyond ASCII stays, and a name
// of nothing but white space is refused. For " A n\tn\r\n" the leading space and the final "\r\n"
// go while the inner space and tab stay, giving "A n\tn". A trim that followed the Unicode notion
// of white space would fail the U+00A0 and U+2003 cases.
INSTANTIATE_TEST_SUITE_P(
    Names, PlayerName,
    ::testing::Values(NameCase{"plain", "Ann", "Ann"}, NameCase{"spaces", "  Ann  ", "Ann"},
                      NameCase{"tabs", "\tAnn\t", "Ann"}, NameCase{"line_feeds", "\nAnn\n", "Ann"},
                      NameCase{"vertical_tabs", "\vAnn\v", "Ann"},
                      NameCase{"form_feeds", "\fAnn\f", "Ann"},
                      NameCase{"carriage_returns", "\rAnn\r", "Ann"},
                      NameCase{"inner_white_space_stays", " A n\tn\r\n", "A n\tn"},
                      NameCase{"no_break_spaces_stay", "\u00a0Ann\u00a0", "\u00a0Ann\u00a0"},
                      NameCase{"other_unicode_space_stays", "\u2003Ann", "\u2003Ann"},
                      NameCase{"only_spaces", "   ", std::nullopt},
                      NameCase{"only_tab", "\t", std::nullopt},
                      NameCase{"only_line_feed", "\n", std::nullopt},
                      NameCase{"only_vertical_tab", "\v", std::nullopt},
                      NameCase{"only_form_feed", "\f", std::nullopt},
                      NameCase{"only_carriage_return", "\r", std::nullopt},
                      NameCase{"all_six_mixed", " \t\n\v\f\r", std::nullopt}),
    case_name<NameCase>);

// ---------------------------------------------------------------------------
// The password goes into the record exactly as typed.

struct PasswordCase {
    std::string name;
    std::string password;
};

// Uses the world address that a run without a folder gets, so no case here can be refused for lack
// of an address.
class Password : public ::testing::TestWithParam<PasswordCase> {};

// The record holds a digest, so the test compares it with the digest of the exact typed text.
// Trimming or escaping the password on the way would give a different digest. The check on
// login_ops comes first and shows that the login was not refused.
TEST_P(Password, ReachesTheRecordUnchanged) {
    const auto& password = GetParam().password;
    const auto run = run_menu(nullptr, {}, {from_main("Ann", password, {{"play", ""}})});
    ASSERT_EQ(digest(after_load(run.lines)), login_ops);
    EXPECT_EQ(find(run.lines, "start").at("record").at("password"), password_digest(password));
}

// The blank passwords matter most: " " counts as typed, although the same text as a player name is
// refused as empty. The other cases cover blanks at the ends, characters with a meaning in form
// text, and letters and spaces beyond ASCII.
INSTANTIATE_TEST_SUITE_P(Passwords, Password,
                         ::testing::Values(PasswordCase{"one_blank", " "},
                                           PasswordCase{"blanks", "   "},
                                           PasswordCase{"blanks_at_the_ends", "  pw  "},
                                           PasswordCase{"tab_and_line_feed", "\tpw\n"},
                                           PasswordCase{"form_metacharacters", "p;w[,]$\\"},
                                           PasswordCase{"non_ascii", "p\u00e4ss\u00a0"}),
                         case_name<PasswordCase>);

// ---------------------------------------------------------------------------
// A refused login says why, in this order of checks, and changes nothing.

struct RefusalCase {
    std::string name;
    // Raw text rather than a JSON value, so that a case can also hold a file that does not parse.
    std::optional<std::string> world_json;  // nothing: no world.json
    std::string login;                      // the input line
    std::string message;
};

// Has both a server and a port, so a case that uses it can be refused only over the name or the
// password.
const std::string sample_world_text = R"({"server": "s.example", "port": 30000})";

class RefusedLogin : public ::testing::TestWithParam<RefusalCase> {};

// The run starts with "Old" as the saved name. Since the cases type "Ann", blanks or nothing, a
// refusal that stored the typed name would show up both on the redrawn screen and in the final
// settings.
TEST_P(RefusedLogin, SaysWhyAndWritesNothing) {
    const auto& c = GetParam();
    const MenuFolder folder(c.world_json);
    const auto run = run_menu(&folder, {"--set", "name=Old"}, {c.login});
    const auto after = after_load(run.lines);
    ASSERT_EQ(digest(after), Digest{"show Main"});
    EXPECT_EQ(status_text(after[0]), c.message);
    // The redrawn screen fills in the saved name, not the typed one.
    EXPECT_EQ(element(after[0], "name").at("text"), "Old");
    // The focus goes to the password in each case, even where the message asks for the name.
    EXPECT_EQ(after[0].at("screen").at("focus"), (json{{"name", "password"}, {"forced", true}}));
    EXPECT_EQ(end_settings(run).at("name"), "Old");
    // The kind is the first field a login writes, so a null here at the end of the run shows that
    // the refused login did not begin to fill in the record.
    EXPECT_EQ(find(run.lines, "end").at("record").at("kind"), nullptr);
}

// These three texts stand in the order of the checks. When several things are wrong at once, the
// earliest one in this order is the message shown.
const std::string type_name = "Type your player name.";
const std::string type_password = "Type your password.";
const std::string no_address = "This build has no world address (world.json missing).";

// Cases with two faults pin down the order: an empty name wins over a missing world.json, and so
// does an empty password. A field left out of the input counts as empty. The unparsable text lacks
// its closing brace and is treated like a missing file. A server or port that is absent, false or
// null means no address; values such as 0 or "" do not, as the LoginRequest cases show.
INSTANTIATE_TEST_SUITE_P(
    Checks, RefusedLogin,
    ::testing::Values(RefusalCase{"name_and_password_empty", sample_world_text,
                                  from_main("", "", {{"play", ""}}), type_name},
                      RefusalCase{"name_blank_password_empty", sample_world_text,
                                  from_main(" \t", "", {{"play", ""}}), type_name},
                      RefusalCase{"fields_missing", sample_world_text,
                                  R"({"submit": {"play": ""}})", type_name},
                      RefusalCase{"name_empty_and_no_world_json", std::nullopt,
                                  from_main("", "pw", {{"play", ""}}), type_name},
                      RefusalCase{"password_empty_and_no_world_json", std::nullopt,
                                  from_main("Ann", "", {{"play", ""}}), type_password},
                      RefusalCase{"password_missing", sample_world_text,
                                  R"({"submit": {"play": "", "name": "Ann"}})", type_password},
                      RefusalCase{"enter_in_name_without_password", sample_world_text,
                                  from_main("Ann", "", {{"enter", "name"}}), type_password},
                      RefusalCase{"no_world_json", std::nullopt,
                                  from_main("Ann", "pw", {{"play", ""}}), no_address},
                      RefusalCase{"world_json_unparsable", "{\"server\": \"s\", \"port\": 1",
                                  from_main("Ann", "pw", {{"play", ""}}), no_address},
                      RefusalCase{"server_only", R"({"server": "s.example"})",
                                  from_main("Ann", "pw", {{"enter", "password"}}), no_address},
                      RefusalCase{"port_only", R"({"port": 30000})",
                                  from_main("Ann", "pw", {{"play", ""}}), no_address},
                      RefusalCase{"server_false", R"({"server": false, "port": 30000})",
                                  from_main("Ann", "pw", {{"play", ""}}), no_address},
                      RefusalCase{"port_false", R"({"server": "s.example", "port": false})",
                                  from_main("Ann", "pw", {{"play", ""}}), no_address},
                      RefusalCase{"server_null", R"({"server": null, "port": 30000})",
                                  from_main("Ann", "pw", {{"play", ""}}), no_address}),
    case_name<RefusalCase>);

// ---------------------------------------------------------------------------
// A login that starts writes the request and starts, drawing nothing.

struct RequestCase {
    std::string name;
    std::string world_json;
    std::string login;  // the input line; typed name " Ann " and password "pw"
    // A JSON value and not a string, because a list, an object or true from world.json is expected
    // to arrive in the record with its type intact.
    json address;
    // What the record should hold, which can differ from the file: a number becomes text, so 30000
    // is expected as "30000", while text and other kinds stay as they are.
    json port;
};

class LoginRequest : public ::testing::TestWithParam<RequestCase> {};

// Follows one address from world.json through the single writes into the finished record. Both are
// compared, since a right set of writes does not by itself prove that the start hands over the
// same values.
TEST_P(LoginRequest, CarriesTheWorldAddressAndStarts) {
    const auto& c = GetParam();
    const MenuFolder folder(c.world_json);
    const auto run = run_menu(&folder, {}, {c.login});
    const auto after = after_load(run.lines);
    ASSERT_EQ(digest(after), login_ops);
    EXPECT_EQ(after[0], (json{{"op", "setting_set"}, {"key", "name"}, {"value", "Ann"}}));
    // Takes the setting write out of the comparison and leaves the seven record fields, in order.
    EXPECT_EQ(record_writes(after), login_writes("Ann", "pw", c.address, c.port));
    // The record at the start has three fields beyond the seven the login writes: error_message,
    // reconnect_request and reconnect_mark. They are listed with the values they have when no
    // error or reconnect is under way, and comparing the whole object also catches a stray extra
    // field.
    EXPECT_EQ(after.back().at("record"), (json{{"kind", "join_remote"},
                                               {"player_name", "Ann"},
                                               {"password", password_digest("pw")},
                                               {"address", c.address},
                                               {"port", c.port},
                                               {"local_world", nullptr},
                                               {"account_rule", "login_only"},
                                               {"error_message", nullptr},
                                               {"reconnect_request", false},
                                               {"reconnect_mark", false}}));
    EXPECT_EQ(end_settings(run).at("name"), "Ann");
}

// The blanks around the name are deliberate: the expected "Ann" in the test then also confirms the
// trim. Cases that submit with the enter key build their own line with the same typed values.
const std::string play = from_main(" Ann ", "pw", {{"play", ""}});

// Presence is what counts, so 0, "" and an empty server still start a login. Port numbers are
// written as plain decimal text: -0.0 gives "0" without a sign, and 99999999999999 keeps its
// fourteen digits instead of turning into exponent form. Text is taken over untouched, including
// the blanks at its ends. Enter in either field does the same as the play button.
INSTANTIATE_TEST_SUITE_P(
    Addresses, LoginRequest,
    ::testing::Values(
        RequestCase{"number_port", R"({"server": "s.example", "port": 30000})", play, "s.example",
                    "30000"},
        RequestCase{"text_port", R"({"server": "s.example", "port": "30000"})", play, "s.example",
                    "30000"},
        RequestCase{"zero_port", R"({"server": "s.example", "port": 0})", play, "s.example", "0"},
        RequestCase{"negative_port", R"({"server": "s.example", "port": -5})", play, "s.example",
                    "-5"},
        RequestCase{"port_text_of_any_characters",
                    R"({"server": "s.example", "port": " 3;0[0]$\\ \u00e9 "})", play, "s.example",
                    " 3;0[0]$\\ \u00e9 "},
        RequestCase{"empty_port", R"({"server": "s.example", "port": ""})", play, "s.example", ""},
        RequestCase{"empty_server", R"({"server": "", "port": 30000})", play, "", "30000"},
        RequestCase{"server_with_blanks", R"({"server": " s.example ", "port": 1})", play,
                    " s.example ", "1"},
        RequestCase{"enter_in_name", R"({"server": "s.example", "port": 1})",
                    from_main(" Ann ", "pw", {{"enter", "name"}}), "s.example", "1"},
        RequestCase{"enter_in_password", R"({"server": "s.example", "port": 1})",
                    from_main(" Ann ", "pw", {{"enter", "password"}}), "s.example", "1"},
        RequestCase{"negative_zero_port", R"({"server": "s.example", "port": -0.0})", play,
                    "s.example", "0"},
        RequestCase{"fourteen_digit_port", R"({"server": "s.example", "port": 99999999999999})",
                    play, "s.example", "99999999999999"},
        RequestCase{"negative_fourteen_digit_port",
                    R"({"server": "s.example", "port": -99999999999999})", play, "s.example",
                    "-99999999999999"}),
    case_name<RequestCase>);

// Any value but false is present for the world-address test: the login goes
// ahead and hands a value of another kind to the start record as it is.
INSTANTIATE_TEST_SUITE_P(
    OtherKinds, LoginRequest,
    ::testing::Values(
        RequestCase{"server_true", R"({"server": true, "port": 30000})", play, true, "30000"},
        RequestCase{"server_number", R"({"server": 42, "port": 30000})", play, 42, "30000"},
        RequestCase{"server_list", R"({"server": ["s", 1], "port": 30000})", play,
                    json::array({"s", 1}), "30000"},
        RequestCase{"server_object", R"({"server": {"host": "s"}, "port": 30000})", play,
                    json{{"host", "s"}}, "30000"},
        RequestCase{"empty_server_list", R"({"server": [], "port": 30000})", play, json::array(),
                    "30000"},
        RequestCase{"port_true", R"({"server": "s.example", "port": true})", play, "s.example",
                    true},
        RequestCase{"port_list", R"({"server": "s.example", "port": [30000]})", play, "s.example",
                    json::array({30000})},
        RequestCase{"port_object", R"({"server": "s.example", "port": {}})", play, "s.example",
                    json::object()},
        RequestCase{"both_true", R"({"server": true, "port": true})", play, true, true}),
    case_name<RequestCase>);

// ---------------------------------------------------------------------------
// The password reaches the start record and nothing else.

std::string read_file(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are on disk, with no line-end translation on Windows, so
    // the search sees the real content.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // Copies the whole stream buffer in one go. For an empty file this sets the fail bit on the
    // text stream, which does not affect str() below: it returns an empty string.
    text << in.rdbuf();
    return text.str();
}

// Every regular file under `root` that holds `needle`.
std::vector<std::string> files_holding(const std::filesystem::path& root,
                                       const std::string& needle) {
    // Returns the paths instead of a yes or no, so that a failed comparison prints which files
    // hold the text. The order of a directory walk is unspecified, so compare the result with an
    // empty list or sort it first.
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && read_file(entry.path()).find(needle) != std::string::npos)
            out.push_back(entry.path().string());
    return out;
}

// Two runs share one working folder: in the first no login gets through, in the second logins,
// failures, a reconnect and a malformed line follow each other. Afterwards the plain password is
// searched for in both output streams and in the files of the three folders.
TEST(PasswordSecrecy, TypedPasswordShowsOnlyAsItsDigest) {
    // The tail of the password holds characters that form text may escape. Searching for the whole
    // password could miss an escaped copy, hence the shorter search text below.
    const std::string password = "Zq7-secret;[pw]";
    const std::string needle = "Zq7-secret";  // survives any escaping of the rest
    const std::string login = from_main("Ann", password, {{"play", ""}});

    testing::TempDir workdir;
    // Has neither server nor port, so even a complete login is refused. The variable hides the
    // message constant of the same name for the rest of this test.
    const MenuFolder no_address(R"({"app_name": "A"})");
    // The first two lines fail on the name, the last two on the missing address. The password is
    // thus typed in front of both refusals, by button and by enter key.
    const auto refused = run_menu(
        &no_address, {},
        {from_main("", password, {{"play", ""}}), from_main(" ", password, {{"enter", "name"}}),
         login, from_main("Ann", password, {{"enter", "password"}, {"leave", true}})},
        workdir.path());

    const MenuFolder sample(sample_world().dump());
    // The script starts three games: the first login, the login after the "Wrong password" error,
    // and the reconnect. The refused line in front and the malformed one at the end add two more
    // chances for the password to be echoed.
    const auto played =
        run_menu(&sample, {},
                 {from_main("", password, {{"play", ""}}), login,
                  R"({"game_ends": {"error_message": "Wrong password"}})", press({"back"}),
                  from_main("Ann", password, {{"enter", "password"}}),
                  R"({"game_ends": {"reconnect_request": true}})", press({"reconnect"}),
                  R"({"game_ends": {}})",
                  // A malformed line that holds the password is refused without echoing it.
                  json{{"submit", {{"password", password}, {"play", 1}}}}.dump()},
                 workdir.path());
    EXPECT_EQ(played.status, 1);  // the malformed line
    EXPECT_EQ(find_all(played.lines, "bad_input").size(), 1u);

    for (const auto* run : {&refused, &played}) {
        EXPECT_EQ(run->stdout_text.find(needle), std::string::npos);
        EXPECT_EQ(run->stderr_text.find(needle), std::string::npos);
    }
    EXPECT_TRUE(find_all(refused.lines, "record_write").empty());
    // Two logins started; each wrote the password once, as its digest.
    std::vector<json> passwords;
    // Gathers the password writes alone, in order, so that their number can be checked together
    // with their value.
    for (const auto& line : find_all(played.lines, "record_write"))
        if (line.at("field") == "password") passwords.push_back(line.at("value"));
    // The count is two although three games start, because a reconnect does not write the password
    // again. The parentheses matter: with braces the vector would hold the number 2 and one digest
    // instead of two digests.
    EXPECT_EQ(passwords, (std::vector<json>(2, password_digest(password))));
    // Covers the reconnect too, whose record still carries the digest written by the login before
    // it.
    for (const auto& line : find_all(played.lines, "start"))
        EXPECT_EQ(line.at("record").at("password"), password_digest(password));

    EXPECT_EQ(files_holding(workdir.path(), needle), std::vector<std::string>{});
    EXPECT_EQ(files_holding(no_address.path(), needle), std::vector<std::string>{});
    EXPECT_EQ(files_holding(sample.path(), needle), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// A whole round: login, a game that fails, the way back, and a reconnect.

TEST(LoginRound, ErrorReturnThenReconnectKeepsTheConnectionDetails) {
    // The world that a run without a folder uses, so the expected address and port are read from
    // it instead of being repeated here.
    const json world = sample_world();
    // Mirrors what the login does with a port: a number turns into its decimal text, for example
    // 30000 into "30000", and another kind stays as it is.
    const json port =
        world.at("port").is_number() ? json(world.at("port").dump()) : world.at("port");
    // The two logins use different passwords, so the record of the reconnect can tell which of
    // them it was taken from.
    const auto run =
        run_menu(nullptr, {},
                 {from_main(" Ann ", "first", {{"play", ""}}),
                  R"({"game_ends": {"error_message": "No such account"}})", press({"back"}),
                  from_main("Ann", "second", {{"enter", "password"}}),
                  R"({"game_ends": {"reconnect_request": true}})", press({"reconnect"})});
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    const auto drawn = shows(run.lines);
    // Four screens are drawn: Main at the start, Error after the first game, Main after OK, and
    // Reconnect after the second game. The logins and the reconnect draw nothing, and the indexes
    // below rely on this.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(screen_name(drawn[0]), "Main");

    // The game came back with an error: a full new load shows it.
    EXPECT_EQ(find_all(run.lines, "run_menu").size(), 3u);
    EXPECT_EQ(screen_name(drawn[1]), "Error");
    EXPECT_EQ(elements(drawn[1], "text_box").at(0).at("text"), "No such account");

    // OK clears the message, then the reconnect request, and leads to the Main
    // screen with the saved name and the focus on the password.
    std::vector<json> cleared;
    // Keeps each matching write as an object with one key, so that the field and its value are
    // compared together and in order.
    for (const auto& line : find_all(run.lines, "record_write"))
        if (line.at("field") == "error_message" || line.at("field") == "reconnect_request")
            cleared.push_back({{line.at("field"), line.at("value")}});
    // A lower bound, because the reconnect at the end writes the same two fields again. The first
    // two entries are the ones from OK.
    ASSERT_GE(cleared.size(), 2u);
    EXPECT_EQ(cleared[0], (json{{"error_message", nullptr}}));
    EXPECT_EQ(cleared[1], (json{{"reconnect_request", false}}));
    EXPECT_EQ(screen_name(drawn[2]), "Main");
    EXPECT_EQ(element(drawn[2], "name").at("text"), "Ann");
    // The name comes back from the settings, but the password has to be typed again.
    EXPECT_EQ(element(drawn[2], "password").at("text"), "");
    EXPECT_EQ(drawn[2].at("screen").at("focus"), (json{{"name", "password"}, {"forced", true}}));
    EXPECT_EQ(status_text(drawn[2]), "");

    EXPECT_EQ(screen_name(drawn[3]), "Reconnect");

    // The reconnect writes its three fields and starts with the rest as the
    // second login left it.
    const auto starts = find_all(run.lines, "start");
    // One start for each login and one for the reconnect. The last is at index 2.
    ASSERT_EQ(starts.size(), 3u);
    // The run has printed at least three starts and four screens by now, so stepping back five
    // lines stays inside the list.
    const auto tail = std::vector<json>(run.lines.end() - 5, run.lines.end());
    EXPECT_EQ(digest(tail),
              (Digest{"record_write", "record_write", "record_write", "start", "end"}));
    // The request is cleared before the message here, the reverse of what OK does on the Error
    // screen. The mark comes last, right before the start.
    EXPECT_EQ(tail[0].at("field"), "reconnect_request");
    EXPECT_EQ(tail[0].at("value"), false);
    EXPECT_EQ(tail[1].at("field"), "error_message");
    EXPECT_EQ(tail[1].at("value"), nullptr);
    EXPECT_EQ(tail[2].at("field"), "reconnect_mark");
    EXPECT_EQ(tail[2].at("value"), true);
    // The password is that of the second login. Apart from the mark, which is now true, the record
    // looks like that of a plain login, with the message and the request already cleared.
    EXPECT_EQ(starts[2].at("record"), (json{{"kind", "join_remote"},
                                            {"player_name", "Ann"},
                                            {"password", password_digest("second")},
                                            {"address", world.at("server")},
                                            {"port", port},
                                            {"local_world", nullptr},
                                            {"account_rule", "login_only"},
                                            {"error_message", nullptr},
                                            {"reconnect_request", false},
                                            {"reconnect_mark", true}}));
    EXPECT_EQ(end_settings(run).at("name"), "Ann");
}

// Each start begins on the Main screen with an empty status, whatever the last
// start left: here a status text set on the About screen before a reconnect.
TEST(LoginRound, NextStartBeginsAfresh) {
    // The run opens on the Reconnect screen and goes back to Main, then to About. Pressing the
    // privacy button draws About a second time, and the reconnect then starts a game that ends
    // without an error or a request.
    const auto run = run_menu(nullptr, {"--reconnect-request"},
                              {press({"back"}), press({"about"}), press({"privacy"}),
                               press({"reconnect"}), R"({"game_ends": {}})"});
    const auto drawn = shows(run.lines);
    // Reconnect, Main, About, About again, and Main after the game. The last two are the ones
    // compared.
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(screen_name(drawn[3]), "About");
    EXPECT_EQ(screen_name(drawn[4]), "Main");
    EXPECT_EQ(status_text(drawn[4]), "");
    // The engine turned the mark off for the new start; the menu leaves it so.
    EXPECT_EQ(find(run.lines, "end").at("record").at("reconnect_mark"), false);
}

}  // namespace
}  // namespace vellmora::testing
