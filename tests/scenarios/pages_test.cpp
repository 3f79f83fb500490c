// The build's four web pages: which presses open which address, and the
// status text each press leaves on the Main screen.
#include <gtest/gtest.h>

#include "scenario.h"

namespace vellmora::testing {
namespace {

// Gathers the "url" value of each open_url line, in trace order. The values stay JSON instead of
// becoming strings, because some rows expect true, 42, a list or an object to be opened. A line
// without a "url" makes at() throw, which fails the test rather than passing the line over.
std::vector<json> opened(const std::vector<json>& lines) {
    std::vector<json> out;
    for (const auto& line : find_all(lines, "open_url")) out.push_back(line.at("url"));
    return out;
}

// Sign up and Forgot password open whatever non-empty text the build names,
// with no address check, and say so on the Main screen drawn again at once.
struct MainPageCase {
    std::string name;
    // Becomes the file's exact bytes. An empty text still creates world.json, as an empty file,
    // which is a different case from "{}".
    std::string world_json;
    // Each button becomes an input line of its own, so two buttons mean two submissions and two
    // redraws, not one submission holding both.
    std::vector<std::string> buttons;  // pressed one after another
    // One entry for each page opened, not for each press: second_press_replaces_the_status has two
    // buttons but one address.
    std::vector<json> urls;
    // The text after the last press; what an earlier press left is not compared.
    std::string status;
};

// Both tables below, Pages and OtherKinds, feed this fixture. Their prefixes must differ, since
// gtest builds the full suite name from prefix and fixture.
class MainScreenPage : public ::testing::TestWithParam<MainPageCase> {};

// Sends the row's presses one by one from the Main screen, then checks the addresses, the number
// of redraws, the absence of other operations and the last status.
TEST_P(MainScreenPage, OpensWhatTheBuildNames) {
    const auto& c = GetParam();
    const MenuFolder folder(c.world_json);
    std::vector<std::string> input;
    // The button travels as an extra field with an empty value, beside an empty name and an empty
    // password.
    for (const auto& button : c.buttons) input.push_back(from_main("", "", {{button, ""}}));
    const auto run = run_menu(&folder, {}, input);
    // Drops what the first load wrote, including its own drawing of the screen, so the counts
    // below depend on the presses alone.
    const auto after = after_load(run.lines);
    EXPECT_EQ(opened(after), c.urls);
    const auto drawn = shows(after);
    // Has to be an ASSERT: drawn.back() below needs at least one screen, and since every row
    // presses at least one button, equal sizes guarantee it.
    ASSERT_EQ(drawn.size(), c.buttons.size());
    // With the redraws and the addresses already matched, an equal total leaves no room for any
    // other operation. Two presses with one address must give 2 + 1 = 3 lines.
    EXPECT_EQ(after.size(), c.buttons.size() + c.urls.size());
    EXPECT_EQ(screen_name(drawn.back()), "Main");
    EXPECT_EQ(status_text(drawn.back()), c.status);
    // Each press submits the name field too, though empty; none of them may leave a "name" among
    // the settings when the run ends.
    EXPECT_FALSE(end_settings(run).contains("name"));
}

// In the rows with a single press, an "opens" text goes with exactly one address and an "is not
// set" text with none.
const std::string signup_opens = "Sign up opens in your web browser.";
const std::string signup_unset = "Sign up is not set in this build.";
const std::string forgot_opens = "Forgot password opens in your web browser.";
const std::string forgot_unset = "Forgot password is not set in this build.";

// Texts, null and missing keys. Addresses are compared exactly, so signup_without_scheme shows
// that neither the outer spaces nor the inner one is trimmed or encoded. forgot_absent sets the
// other page's key to show that one page does not borrow the other's address. The first strings
// become the test names, so they must be unique within a table and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Pages, MainScreenPage,
    ::testing::Values(
        MainPageCase{"signup_set",
                     R"({"signup_url": "https://x.example/join"})",
                     {"signup"},
                     {"https://x.example/join"},
                     signup_opens},
        MainPageCase{"signup_empty", R"({"signup_url": ""})", {"signup"}, {}, signup_unset},
        MainPageCase{"signup_null", R"({"signup_url": null})", {"signup"}, {}, signup_unset},
        MainPageCase{"signup_absent", "{}", {"signup"}, {}, signup_unset},
        MainPageCase{"signup_not_https",
                     R"({"signup_url": "http://x.example:8080/j?a=b#c"})",
                     {"signup"},
                     {"http://x.example:8080/j?a=b#c"},
                     signup_opens},
        MainPageCase{"signup_without_scheme",
                     R"({"signup_url": " x.example/join now "})",
                     {"signup"},
                     {" x.example/join now "},
                     signup_opens},
        MainPageCase{"forgot_set",
                     R"({"reset_url": "https://x.example/reset"})",
                     {"forgot"},
                     {"https://x.example/reset"},
                     forgot_opens},
        MainPageCase{"forgot_empty", R"({"reset_url": ""})", {"forgot"}, {}, forgot_unset},
        MainPageCase{"forgot_absent",
                     R"({"signup_url": "https://x.example/join"})",
                     {"forgot"},
                     {},
                     forgot_unset},
        MainPageCase{"empty_world_json", "", {"signup", "forgot"}, {}, forgot_unset},
        MainPageCase{"second_press_replaces_the_status",
                     R"({"signup_url": "https://x.example/join"})",
                     {"signup", "forgot"},
                     {"https://x.example/join"},
                     forgot_unset}),
    case_name<MainPageCase>);

// Only an absent value, false and the empty text leave a page not set; a value
// of any other kind reaches the open-browser operation unchanged.
INSTANTIATE_TEST_SUITE_P(
    OtherKinds, MainScreenPage,
    ::testing::Values(
        MainPageCase{"signup_false", R"({"signup_url": false})", {"signup"}, {}, signup_unset},
        MainPageCase{"signup_true", R"({"signup_url": true})", {"signup"}, {true}, signup_opens},
        MainPageCase{"signup_number", R"({"signup_url": 42})", {"signup"}, {42}, signup_opens},
        MainPageCase{"signup_zero", R"({"signup_url": 0})", {"signup"}, {0}, signup_opens},
        MainPageCase{"signup_list",
                     R"({"signup_url": ["https://x.example/join"]})",
                     {"signup"},
                     {json::array({"https://x.example/join"})},
                     signup_opens},
        MainPageCase{"signup_empty_object",
                     R"({"signup_url": {}})",
                     {"signup"},
                     {json::object()},
                     signup_opens},
        MainPageCase{"forgot_false", R"({"reset_url": false})", {"forgot"}, {}, forgot_unset},
        MainPageCase{"forgot_true", R"({"reset_url": true})", {"forgot"}, {true}, forgot_opens},
        MainPageCase{"forgot_object",
                     R"({"reset_url": {"url": "https://x.example/reset"}})",
                     {"forgot"},
                     {json{{"url", "https://x.example/reset"}}},
                     forgot_opens},
        MainPageCase{"forgot_empty_list",
                     R"({"reset_url": []})",
                     {"forgot"},
                     {json::array()},
                     forgot_opens}),
    case_name<MainPageCase>);

// Privacy policy and Request deletion open only an address that passed the
// check at load; the About screen is drawn again unchanged, and the status
// shows once Back leads to the Main screen. A press without an allowed
// address writes nothing at all.
struct AboutPageCase {
    std::string name;
    std::string world_json;
    std::string button;
    // Plain text, unlike the JSON of the Main table, because no row here expects a value of
    // another kind to open. Nothing means that the press must leave no trace.
    std::optional<std::string> url;
    // Read after Back; empty in the rows where nothing opens.
    std::string status;
};

// Each row is one visit to the About screen: in, one press, and back.
class AboutScreenPage : public ::testing::TestWithParam<AboutPageCase> {};

// Compares the whole run of operations, so an extra or missing line fails the row. privacy_valid
// must give show About, open_url, show About, record_write, record_write, show Main;
// privacy_absent gives the same without the second and third entries.
TEST_P(AboutScreenPage, OpensOnlyAnAllowedAddress) {
    const auto& c = GetParam();
    const MenuFolder folder(c.world_json);
    // The order matters: the button is pressed while the About screen is up, and the status can
    // only be read once Back has drawn the Main screen.
    const auto run = run_menu(&folder, {}, {press({"about"}), press({c.button}), press({"back"})});
    const auto after = after_load(run.lines);
    if (c.url) {
        // An ASSERT because the checks below index after[1] and after[2], which exist only if the
        // sequence matched.
        ASSERT_EQ(digest(after), then({"show About", "open_url", "show About"}, back_ops));
        // Equal only when the trace holds a JSON string with the same characters, so
        // privacy_host_case_kept would fail if the host were lower-cased.
        EXPECT_EQ(after[1].at("url"), *c.url);
        EXPECT_EQ(after[2].at("form"), after[0].at("form"));
    } else {
        ASSERT_EQ(digest(after), then({"show About"}, back_ops));
    }
    // The digest has just been shown to end in "show Main", so the last line exists and is a
    // screen that has a status.
    EXPECT_EQ(status_text(after.back()), c.status);
}

// There is no "not set" text for these two pages: a row without an allowed address expects an
// empty status instead.
const std::string privacy_opens = "Privacy policy opens in your web browser.";
const std::string deletion_opens = "Account deletion request opens in your web browser.";

INSTANTIATE_TEST_SUITE_P(
    Pages, AboutScreenPage,
    ::testing::Values(
        AboutPageCase{"privacy_valid", R"({"privacy_url": "https://x.example/privacy"})", "privacy",
                      "https://x.example/privacy", privacy_opens},
        AboutPageCase{"privacy_host_case_kept", R"({"privacy_url": "https://X.Example"})",
                      "privacy", "https://X.Example", privacy_opens},
        AboutPageCase{"privacy_with_port", R"({"privacy_url": "https://x.example:443/p"})",
                      "privacy", std::nullopt, ""},
        AboutPageCase{"privacy_not_https", R"({"privacy_url": "http://x.example/p"})", "privacy",
                      std::nullopt, ""},
        AboutPageCase{"privacy_empty", R"({"privacy_url": ""})", "privacy", std::nullopt, ""},
        AboutPageCase{"privacy_number", R"({"privacy_url": 42})", "privacy", std::nullopt, ""},
        AboutPageCase{"privacy_absent", "{}", "privacy", std::nullopt, ""},
        AboutPageCase{"deletion_valid", R"({"deletion_url": "https://x.example/account/delete"})",
                      "deletion", "https://x.example/account/delete", deletion_opens},
        AboutPageCase{"deletion_with_query", R"({"deletion_url": "https://x.example/d?u=1"})",
                      "deletion", std::nullopt, ""},
        AboutPageCase{"deletion_absent", "{}", "deletion", std::nullopt, ""},
        AboutPageCase{"deletion_beside_a_valid_privacy_address",
                      R"({"privacy_url": "https://x.example/p", "deletion_url": "x.example/d"})",
                      "deletion", std::nullopt, ""}),
    case_name<AboutPageCase>);

}  // namespace
}  // namespace vellmora::testing
