// The whole menu on arbitrary world.json bytes: each start, in both window
// shapes and with each kind of return from a game, is driven through every
// screen and action. Every screen shown must parse without errors to exactly
// the controls that screen offers, and the password typed must never come out
// anywhere but the start record.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "fake_engine.h"
#include "form/form.h"
#include "init.h"
#include "json_reader.h"
#include "json_writer.h"
#include "page_address_rule.h"

namespace {

using vellmora::EnterMark;
using vellmora::Fields;
using vellmora::form::ElementType;
using vellmora::testing::FakeEngine;
using vellmora::testing::WindowMode;

// Holds a form metacharacter, so a leak into form text would show escaped.
constexpr std::string_view password = "hunter,Q7#pw!x";
// The brackets, semicolon and comma also have a role in form syntax, so this message survives
// parsing only if the menu escapes it. check_form compares the parsed text box with it.
constexpr std::string_view error_text = "Server closed the connection [code 3]; try again, $later";

// Aborts after printing the reason, so the fuzzer records the current input as a crash.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "world.json: %s\n", what.c_str());
    std::abort();
}

// The pages the About screen must offer, read from the configuration by the
// engine's own JSON reader and the rule written independently of the menu.
struct Pages {
    // Empty when the key is absent, holds no text or fails the address rule. In all three cases
    // the button must be missing, and pressing it anyway must do nothing.
    std::optional<std::string> privacy;
    std::optional<std::string> deletion;
};

// JSON that does not parse, or whose top level is not an object, gives no pages. The menu must
// still run on such bytes, so this is an ordinary result and not a failure.
Pages pages_in(std::string_view json) {
    Pages pages;
    const auto value = vellmora::parse_json(json);
    const auto* object = value ? std::get_if<vellmora::JsonObject>(&value->value) : nullptr;
    if (!object) return pages;
    const auto passing = [&](std::string_view key) -> std::optional<std::string> {
        const auto it = object->find(key);
        if (it == object->end()) return std::nullopt;
        const auto* text = std::get_if<std::string>(&it->second.value);
        if (!text || !vellmora_fuzz::address_passes(*text)) return std::nullopt;
        return *text;
    };
    pages.privacy = passing("privacy_url");
    pages.deletion = passing("deletion_url");
    return pages;
}

// How the menu is entered. error sets only a message, while both reconnect kinds set a message and
// a request. They differ in what drive does next: reconnect_pressed presses the button, and
// reconnect_declined goes straight on to the other presses.
enum class Return { none, error, reconnect_pressed, reconnect_declined };

using Control = std::pair<ElementType, std::string>;

// Most screens come back many times with the same text; parsing each text
// once keeps the fuzzer fast without checking any screen less.
using ParsedForms = std::map<std::string, vellmora::form::Form, std::less<>>;

// One menu on a fake engine, together with a small model of what it should be showing. Inputs go
// to the engine, the caller updates view, and check_drawn then holds the new forms against the
// model.
struct Run {
    explicit Run(ParsedForms& parsed) : parsed(parsed) {}

    // Borrowed and shared by the runs of one input, so the map must outlive each Run.
    ParsedForms& parsed;
    FakeEngine engine;
    Pages pages;
    bool portrait = false;
    // The screen that shows when no message is pending. It must be updated before check_drawn,
    // because the new form is judged against it.
    std::string view = "main";
    // Index of the first form in engine.forms that has not been checked yet.
    std::size_t forms_checked = 0;

    bool reconnect_pending() const { return engine.start_record.reconnect_request; }
    bool error_pending() const { return engine.start_record.error_message.has_value(); }

    // What must show now, decided from the start record and the view alone.
    std::string screen() const {
        // The reconnect request is tested first because a reconnect return also carries an error
        // message. With the order swapped, it would be taken for the plain error screen.
        if (reconnect_pending()) return "reconnect";
        if (error_pending()) return "error";
        return view;
    }

    // The controls a screen must have, as sorted pairs of type and name. Comparing sorted lists
    // ignores the order in the form but still catches a missing, extra or doubled control.
    std::vector<Control> controls(const std::string& screen) const {
        std::vector<Control> expected;
        const auto button = [&](const char* name) {
            expected.emplace_back(ElementType::button, name);
        };
        if (screen == "main") {
            expected = {{ElementType::field, "name"}, {ElementType::password, "password"}};
            for (const char* name : {"play", "signup", "forgot", "about", "settings"}) button(name);
        } else if (screen == "about") {
            button("back");
            if (pages.privacy) button("privacy");
            if (pages.deletion) button("deletion");
        } else if (screen == "settings") {
            expected = {{ElementType::checkbox, "enhanced_look"}};
            button("back");
        } else if (screen == "error") {
            button("back");
        } else {
            button("reconnect");
            button("back");
        }
        std::sort(expected.begin(), expected.end());
        return expected;
    }

    // The look counts as on only when all three settings are on. A missing key reads as false, so
    // two settings on and one absent gives off.
    bool look_on() const {
        for (const char* key :
             {"enable_waving_plants", "enable_waving_water", "enable_water_reflections"})
            if (!engine.store.get_bool(key, false)) return false;
        return true;
    }

    // Checks one form against the model as it stands now, not as it stood when the form was drawn.
    // It therefore has to run before the next input changes the start record, the settings or the
    // view.
    void check_form(const std::string& text) const {
        const std::string which = screen();
        auto known = parsed.find(text);
        if (known == parsed.end()) known = parsed.emplace(text, vellmora::form::parse(text)).first;
        const auto& form = known->second;
        if (!form.errors.empty()) fail(which + " screen: " + form.errors.front());

        const bool main = which == "main";
        // Only the main screen depends on the window: 6 by 12.8 in portrait and 17 by 10.6
        // otherwise. The other screens are 13 by 7 in both.
        const vellmora::form::Size size =
            main ? (portrait ? vellmora::form::Size{6, 12.8} : vellmora::form::Size{17, 10.6})
                 : vellmora::form::Size{13, 7};
        if (form.size != size) fail(which + " screen: wrong form size");

        std::vector<Control> controls;
        for (const auto& element : form.elements) {
            if (element.rect) {
                const auto& r = *element.rect;
                // Adding a position and a width can round slightly upwards, as 0.1 + 0.2 gives a
                // little more than 0.3. Without the slack, an element that ends exactly on the
                // edge could fail.
                constexpr double slack = 1e-9;
                if (r.x < 0 || r.y < 0 || r.x + r.w > size.w + slack || r.y + r.h > size.h + slack)
                    fail(which + " screen: an element lies outside the form");
            }
            switch (element.type) {
                case ElementType::field:
                case ElementType::password:
                case ElementType::button:
                case ElementType::checkbox:
                    // A control without a name is kept under an empty name. It matches no expected
                    // control, so it fails the comparison below and is not overlooked.
                    controls.emplace_back(element.type, element.name.value_or(""));
                    break;
                default:
                    break;
            }
        }
        std::sort(controls.begin(), controls.end());
        // The local list hides the method of the same name, hence this->. The lookups further down
        // rely on this check: once it passes, the named controls are known to exist.
        if (controls != this->controls(which)) fail(which + " screen: not the screen's controls");

        if (main) {
            if (!form.focus || (form.focus->name != "name" && form.focus->name != "password"))
                fail("main screen: the focus is on no field");
            const auto* name = vellmora::testing::find_element(form, "name");
            if (name->text != engine.store.get("name").value_or(""))
                fail("main screen: the name field does not start with the saved name");
        }
        if (which == "settings" &&
            vellmora::testing::find_element(form, "enhanced_look")->checked != look_on())
            fail("settings screen: the checkbox does not match the settings");
        if (which == "error" || which == "reconnect") {
            // The first text box must hold the message after unescaping. If no message is set, it
            // must be empty.
            const auto box =
                std::find_if(form.elements.begin(), form.elements.end(),
                             [](const auto& e) { return e.type == ElementType::text_box; });
            if (box == form.elements.end() ||
                box->text != engine.start_record.error_message.value_or(""))
                fail(which + " screen: the message does not come through unchanged");
        }
    }

    // Checks what the last input drew: exactly one screen when `draws`, none
    // otherwise.
    void check_drawn(bool draws, const char* input) {
        // Counts the forms added since the last check. A second form from one input is a failure
        // even if both are correct, and so is a form after an input that should draw nothing.
        const std::size_t added = engine.forms.size() - forms_checked;
        if (added != (draws ? 1u : 0u))
            fail(std::string("after ") + input + ": " + std::to_string(added) + " screens drawn");
        for (; forms_checked < engine.forms.size(); ++forms_checked)
            check_form(engine.forms[forms_checked]);
    }

    // A new start returns to the main view, but an error or reconnect request left in the start
    // record still takes precedence in screen().
    void start() {
        engine.start_menu();
        view = "main";
        check_drawn(true, "a start");
    }

    // Only delivers the input. The caller has to set view where it changes and then call
    // check_drawn, since some inputs must draw nothing.
    void press(Fields fields, std::optional<EnterMark> enter = std::nullopt, bool leave = false) {
        engine.press(std::move(fields), std::move(enter), leave);
    }
};

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Searches everything the engine has collected since the run began, both for the raw password and
// for its escaped form, which is how it would appear inside form text. The start record is left
// out because the password belongs there.
void check_no_password(const FakeEngine& engine) {
    const std::string escaped = vellmora::form::escape(password);
    const auto leaks = [&](std::string_view text) {
        return contains(text, password) || contains(text, escaped);
    };
    for (const auto& form : engine.forms)
        if (leaks(form)) fail("the password is in a screen");
    for (const auto& [level, line] : engine.logs)
        if (leaks(line)) fail("the password is in a log line");
    // A page address is any JSON value, so it is written out as text first. The password has no
    // quote or backslash that JSON would change.
    for (const auto& url : engine.urls)
        if (leaks(vellmora::json_text(url))) fail("the password is in a page address");
    for (const auto& caption : engine.captions)
        if (leaks(caption)) fail("the password is in the caption");
    for (const auto& [key, value] : engine.store.all())
        if (leaks(key) || leaks(value)) fail("the password is in a setting");
}

// Takes one menu through a whole session. The order matters: the return state is set before the
// start, the page buttons are pressed while About is the view, and leaving comes last because it
// can close the menu.
void drive(std::string_view json, const Pages& pages, bool portrait, Return kind,
           ParsedForms& parsed) {
    Run run(parsed);
    run.pages = pages;
    run.portrait = portrait;
    run.engine.files["menu/world.json"] = std::string(json);
    run.engine.window =
        portrait ? vellmora::WindowSize{720, 1280} : vellmora::WindowSize{1024, 768};
    if (kind != Return::none) run.engine.start_record.error_message = std::string(error_text);
    if (kind == Return::reconnect_pressed || kind == Return::reconnect_declined)
        run.engine.start_record.reconnect_request = true;

    run.start();
    // Checked right after the first start, before later starts or presses can add lines of their
    // own.
    if (run.engine.logs.size() != 1 ||
        !run.engine.logs.front().second.starts_with("[vellmora_menu] loaded, world "))
        fail("the load did not log its one line");

    // A game start leaves the menu; the engine starts it afresh afterwards.
    const auto game_started = [&](int starts_before, const char* input) {
        // Returns false if the input started no game. Otherwise the press must have drawn nothing,
        // which is checked before the restart draws its own form, and the menu is then back on a
        // fresh first screen.
        if (run.engine.starts == starts_before) return false;
        run.check_drawn(false, input);
        run.start();
        return true;
    };

    if (kind == Return::reconnect_pressed) {
        const int before = run.engine.starts;
        // The mark and the cleared messages are read before game_started runs, since begin_start
        // drops the mark. From here on the run continues as one without a message.
        run.press({{"reconnect", "Reconnect"}});
        if (!run.engine.start_record.reconnect_mark || run.reconnect_pending() ||
            run.error_pending() || !game_started(before, "reconnect"))
            fail("reconnect did not start the game with the mark set");
    }

    // Presses that always draw, and the view they leave behind.
    const auto simple = [&](const char* button, std::optional<std::string> next_view) {
        // Without a next view the press must redraw the current screen, as signup and forgot do.
        run.press({{button, button}});
        if (next_view) run.view = *next_view;
        run.check_drawn(true, button);
    };
    // Presses the button even when the page is not configured and the screen does not offer it.
    // Then no address may be opened and nothing drawn; with an address, exactly one more is opened
    // and the screen is drawn once.
    const auto page = [&](const char* button, const std::optional<std::string>& address) {
        const std::size_t urls = run.engine.urls.size();
        run.press({{button, button}});
        run.check_drawn(address.has_value(), button);
        const auto* opened = run.engine.urls.size() > urls
                                 ? std::get_if<std::string>(&run.engine.urls.back().value)
                                 : nullptr;
        if (run.engine.urls.size() != urls + (address ? 1 : 0) ||
            (address && (!opened || *opened != *address)))
            fail(std::string(button) + ": not the configured page");
    };

    simple("about", "about");
    page("privacy", pages.privacy);
    page("deletion", pages.deletion);
    simple("back", "main");
    simple("settings", "settings");
    for (const char* on : {"true", "false"}) {
        run.press({{"enhanced_look", on}});
        run.check_drawn(true, "the look switch");
        // check_drawn has already matched the checkbox to the settings. This ties the settings to
        // the value sent, so a switch that changed neither would still be caught.
        if (run.look_on() != (std::string_view(on) == "true"))
            fail("the look switch did not reach the settings");
    }
    simple("back", "main");
    simple("signup", std::nullopt);
    simple("forgot", std::nullopt);

    // The spaces and the tab around the name must be gone in the start record and in the saved
    // setting, while the password has to arrive unchanged.
    const Fields login{{"name", "  Ada\t"}, {"password", std::string(password)}};
    const std::pair<const char*, std::optional<EnterMark>> logins[] = {
        {"play", std::nullopt},
        {"Enter in name", EnterMark{"name"}},
        {"Enter in password", EnterMark{"password"}}};
    for (const auto& [input, enter] : logins) {
        Fields fields = login;
        // Enter arrives without the play field. The mark alone names the text field it was pressed
        // in.
        if (!enter) fields["play"] = "Play";
        const int before = run.engine.starts;
        run.press(std::move(fields), enter);
        // A login may start a game or be turned down with one new screen. After a start the record
        // is read once the menu has been started again, so it must also survive that restart.
        if (game_started(before, input)) {
            const auto& record = run.engine.start_record;
            if (record.password != password || record.player_name != "Ada" ||
                run.engine.store.get("name") != "Ada")
                fail(std::string(input) + ": the start record does not hold the login");
        } else {
            run.check_drawn(true, input);
        }
        check_no_password(run.engine);
    }

    // Leaving closes the menu only from the main screen; elsewhere it goes back.
    const bool on_main = run.screen() == "main";
    run.press({}, std::nullopt, true);
    if (on_main) {
        run.check_drawn(false, "leave");
        if (run.engine.closes != 1) fail("leave on the main screen did not close the menu");
    } else {
        run.view = "main";
        run.check_drawn(true, "leave");
    }
    check_no_password(run.engine);
}

}  // namespace

// Runs five sessions on one input: one in portrait and four in landscape, one for each kind of
// return.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    // A configuration that holds the password itself may show it honestly.
    if (contains(json, password) || contains(json, vellmora::form::escape(password))) return 0;
    // Worked out once, since every session reads the same configuration.
    const Pages pages = pages_in(json);
    // The window's shape only matters to the main screen, so the returns from
    // a game run in one shape.
    ParsedForms parsed;
    // The parsed forms are shared across the sessions but dropped with this input, so the map does
    // not grow over a long fuzzing run.
    drive(json, pages, true, Return::none, parsed);
    for (const Return kind :
         {Return::none, Return::error, Return::reconnect_pressed, Return::reconnect_declined})
        drive(json, pages, false, kind, parsed);
    return 0;
}
