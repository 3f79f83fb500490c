// The Main screen: its elements in both layouts, the layout test, the focus
// rule and the escaping of every text that goes into it.
#include <gtest/gtest.h>

#include "fake_engine.h"
#include "form/rich_text.h"

namespace vellmora::testing {
namespace {

using form::ElementType;

// Elements without a name are listed by their text, which is how the icon path and the captions
// get into the comparison. The order is kept and is part of what is checked.
std::vector<std::pair<ElementType, std::string>> outline(const form::Form& form) {
    std::vector<std::pair<ElementType, std::string>> items;
    for (const auto& element : form.elements)
        items.emplace_back(element.type, element.name.value_or(element.text));
    return items;
}

// The layouts share one sequence and differ in the type of the last element, the status, which is
// empty right after a start. Tests that read elements.back() rely on it staying last.
std::vector<std::pair<ElementType, std::string>> expected_outline(ElementType status_type,
                                                                  const std::string& icon) {
    return {{ElementType::tint, ""},
            {ElementType::image, icon},
            {ElementType::rich_text, "title"},
            {ElementType::label, "Player name"},
            {ElementType::field, "name"},
            {ElementType::label, "Password"},
            {ElementType::password, "password"},
            {ElementType::button, "play"},
            {ElementType::button, "signup"},
            {ElementType::button, "forgot"},
            {ElementType::button, "about"},
            {ElementType::button, "settings"},
            {status_type, ""}};
}

// The size is set even in modes that don't deliver it. There it is 400 by 800, which would give
// portrait if it were used, so a landscape result shows the fallback at work.
struct LayoutCase {
    std::string name;
    WindowMode mode;
    WindowSize size;
    bool portrait;
};

class MainScreenLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MainScreenLayout, FollowsTheWindowShape) {
    const auto& c = GetParam();
    FakeEngine engine;
    engine.window_mode = c.mode;
    engine.window = c.size;
    engine.start_menu();
    const auto screen = engine.last_screen();
    // The message is evaluated just when the assertion fails, so front() isn't called on an empty
    // list.
    ASSERT_TRUE(screen.errors.empty()) << screen.errors.front();
    EXPECT_EQ(
        outline(screen),
        expected_outline(c.portrait ? ElementType::text_box : ElementType::label, "menu/icon.png"));
    // Guards the two uses of size below.
    ASSERT_TRUE(screen.size);
    // The portrait form is a tall column, the landscape one a little wider than tall.
    EXPECT_EQ(screen.size->h > screen.size->w, c.portrait);
    // The Enter key must leave the form open in both text fields, so each is checked by type, and
    // the name in the message tells which one failed.
    for (const auto& element : screen.elements) {
        if (element.type == ElementType::field || element.type == ElementType::password) {
            EXPECT_TRUE(element.enter_keeps_open) << *element.name;
        }
    }
    EXPECT_TRUE(find_element(screen, "play")->primary);
}

// Portrait needs a height strictly greater than the width: 400 by 400 is still landscape, 400 by
// 401 is portrait. Without a known size the menu uses landscape.
INSTANTIATE_TEST_SUITE_P(
    Windows, MainScreenLayout,
    ::testing::Values(LayoutCase{"no_window_info", WindowMode::not_offered, {400, 800}, false},
                      LayoutCase{
                          "info_gives_nothing", WindowMode::gives_nothing, {400, 800}, false},
                      LayoutCase{"info_without_size", WindowMode::no_size, {400, 800}, false},
                      LayoutCase{"square", WindowMode::sized, {400, 400}, false},
                      LayoutCase{"one_pixel_taller", WindowMode::sized, {400, 401}, true},
                      LayoutCase{"wide", WindowMode::sized, {1280, 720}, false},
                      LayoutCase{"tall", WindowMode::sized, {720, 1280}, true}),
    [](const auto& info) { return info.param.name; });

// The resize event alone must not send a form, which could wipe what the player is typing. The
// count stays at one until a press makes the menu draw again, and that second form uses the new
// shape.
TEST(MainScreenLayout, ChangesOnlyAtTheNextDrawing) {
    FakeEngine engine;
    engine.window = {1280, 720};
    engine.start_menu();
    engine.window = {720, 1280};
    engine.raise_event("window_resized");
    EXPECT_EQ(engine.forms.size(), 1u);
    engine.press({{"signup", ""}});
    ASSERT_EQ(engine.forms.size(), 2u);
    // A text box as status is the mark of the portrait layout.
    EXPECT_EQ(engine.last_screen().elements.back().type, ElementType::text_box);
}

// Nothing in saved leaves the setting absent, as opposed to stored but empty.
struct FocusCase {
    std::optional<std::string> saved;
    std::string field_text;
    std::string focus;
};

class MainScreenFocus : public ::testing::TestWithParam<FocusCase> {};

TEST_P(MainScreenFocus, GoesToTheFirstFieldToFill) {
    const auto& c = GetParam();
    // One window for each layout, since the rule has to hold in both.
    for (const WindowSize size : {WindowSize{1280, 720}, WindowSize{720, 1280}}) {
        FakeEngine engine;
        engine.window = size;
        if (c.saved) engine.store.set("name", *c.saved);
        engine.start_menu();
        const auto screen = engine.last_screen();
        ASSERT_TRUE(screen.focus);
        EXPECT_EQ(screen.focus->name, c.focus);
        EXPECT_TRUE(screen.focus->forced);
        EXPECT_EQ(find_element(screen, "name")->text, c.field_text);
        // The password starts empty even when a name is saved.
        EXPECT_EQ(find_element(screen, "password")->text, "");
    }
}

// An empty name is the one kind that still needs filling. Three spaces count as a name: they are
// shown untrimmed and the focus moves on to the password.
INSTANTIATE_TEST_SUITE_P(SavedNames, MainScreenFocus,
                         ::testing::Values(FocusCase{std::nullopt, "", "name"},
                                           FocusCase{"", "", "name"},
                                           FocusCase{"   ", "   ", "password"},
                                           FocusCase{"bob", "bob", "password"},
                                           FocusCase{" bob\t", " bob\t", "password"}));

// Holds the separators, brackets, backslash and dollar sign of the form syntax together with the
// angles of rich text.
const std::string nasty = "a;b,c[d]e\\f$g<h>";

TEST(MainScreenEscaping, ShowsEveryInsertedTextCharacterForCharacter) {
    for (const WindowSize size : {WindowSize{1280, 720}, WindowSize{720, 1280}}) {
        FakeEngine engine;
        engine.window = size;
        engine.store.set("name", nasty);
        engine.start_menu();
        auto screen = engine.last_screen();
        ASSERT_TRUE(screen.errors.empty()) << screen.errors.front();
        EXPECT_EQ(find_element(screen, "name")->text, nasty);
        // Thirteen is the length of expected_outline. Text that broke out of its field would
        // change the number of elements.
        EXPECT_EQ(outline(screen).size(), 13u);

        // A refused login shows its status, and the field starts again from the setting.
        engine.press({{"play", ""}, {"name", "typed"}, {"password", ""}});
        // The press led to a new form, so the screen has to be read again. The typed name must be
        // gone from it, as the field is filled from the setting and not from what was sent.
        screen = engine.last_screen();
        EXPECT_EQ(find_element(screen, "name")->text, nasty);
        EXPECT_EQ(screen.elements.back().text, "Type your password.");
    }
}

// The JSON text W\\<b> decodes to W\<b>, the same characters as in the C++ literal below. Names
// must pass through form escaping unharmed and still be live markup, so the check reads the
// element's text before any rich-text parsing.
TEST(MainScreenEscaping, KeepsTheTitleNamesAsMarkup) {
    FakeEngine engine;
    engine.files["menu/world.json"] = R"({"game":"G;[x],$","world":"W\\<b>"})";
    engine.start_menu();
    const auto screen = engine.last_screen();
    const auto* title = find_element(screen, "title");
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title->text.find("G;[x],$"), std::string::npos) << title->text;
    EXPECT_NE(title->text.find("W\\<b>"), std::string::npos) << title->text;
}

struct TitleCase {
    std::string file;
    std::string game;
    std::string world;
};

class MainScreenTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(MainScreenTitle, NamesTheGameAndTheWorld) {
    FakeEngine engine;
    engine.files["menu/world.json"] = GetParam().file;
    engine.start_menu();
    // The title goes through two parsers, form first and then rich text. The pointer from
    // find_element is used up within this expression, so it doesn't have to outlive the screen it
    // points into.
    const auto title = form::parse_rich_text(find_element(engine.last_screen(), "title")->text);
    // The world's line must be there even when the world has no name.
    ASSERT_EQ(title.lines.size(), 2u);
    // Joins the spans so that size and colour of the title can change without touching these
    // cases.
    const auto text_of = [](const form::RichLine& line) {
        std::string text;
        for (const auto& span : line.spans) text += span.text;
        return text;
    };
    EXPECT_EQ(text_of(title.lines[0]), GetParam().game);
    EXPECT_EQ(text_of(title.lines[1]), GetParam().world);
}

// The game name falls back to app_name when it is absent or null, and to Proj when that is absent
// too; an empty text is a value and stops the fallback. A number is shown as text, so 7 gives "7",
// but false as the world gives an empty line.
INSTANTIATE_TEST_SUITE_P(Names, MainScreenTitle,
                         ::testing::Values(TitleCase{R"({"game":"G","world":"W"})", "G", "W"},
                                           TitleCase{R"({"app_name":"A","world":"W"})", "A", "W"},
                                           TitleCase{R"({"app_name":"A","game":null})", "A", ""},
                                           TitleCase{R"({"app_name":"A","game":""})", "", ""},
                                           TitleCase{R"({"app_name":"","world":""})", "", ""},
                                           TitleCase{R"({})", "Proj", ""},
                                           TitleCase{R"({"game":7,"world":false})", "7", ""}));

// The semicolon sits in the folder part, so escaping the file name alone would split the path. The
// folder ends before the last backslash and the engine's separator joins icon.png to it.
TEST(MainScreenIcon, PathIsEscapedAsOneWhole) {
    FakeEngine engine("\\");
    engine.store.set("main_menu_script", "C:\\games\\a;b\\menu");
    engine.start_menu();
    const auto screen = engine.last_screen();
    // The icon comes second, right after the tint.
    ASSERT_EQ(screen.elements.at(1).type, ElementType::image);
    EXPECT_EQ(screen.elements.at(1).text, "C:\\games\\a;b\\icon.png");
}

}  // namespace
}  // namespace vellmora::testing
