// Enhanced look on the Settings screen: the three look settings, the
// post-processing memory, and what the box shows.
#include <gtest/gtest.h>

#include <map>

#include "scenario.h"

namespace vellmora::testing {
namespace {

// The first three keys are switched together, and the box counts as ticked only when all of them
// are on. Rows use these names for the starting store, the expected writes and the final check
// alike.
const std::string plants = "enable_waving_plants";
const std::string water = "enable_waving_water";
const std::string reflections = "enable_water_reflections";
// Ticking turns this on as well, but it is not part of what the box shows.
const std::string post = "enable_post_processing";
// Holds the post-processing state from before the tick. Its presence matters as well as its value:
// while the key exists a further tick saves nothing, and unticking restores from it and then
// removes it.
const std::string memory = "vellmora_look_post_processing_before";

// The submission names the wanted state and does not flip the current one, so ticking twice in a
// row is a valid input with its own row below.
const std::string tick = R"({"submit": {"enhanced_look": "true"}})";
const std::string untick = R"({"submit": {"enhanced_look": "false"}})";

// An input line that changes the store from outside the menu. The trace does not report it as a
// menu write, which is why rows that use it list no entry for it in `writes`.
std::string outside(const std::string& key, bool value) {
    return json{{"setting", {{"key", key}, {"value", value}}}}.dump();
}

std::string outside_removal(const std::string& key) {
    return json{{"setting", {{"key", key}, {"remove", true}}}}.dump();
}

// A setting write as "key=value" (value as JSON, so yes/no writes read
// `true`/`false` and text writes are quoted), a removal as "-key".
std::vector<std::string> setting_writes(const std::vector<json>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines) {
        const std::string op = line.value("op", "");
        // Keeping the JSON form makes the type part of the comparison: a menu that wrote the text
        // "true" instead of the yes/no value would give ="true" and fail.
        if (op == "setting_set")
            out.push_back(line.at("key").get<std::string>() + "=" + line.at("value").dump());
        else if (op == "setting_remove")
            out.push_back("-" + line.at("key").get<std::string>());
    }
    return out;
}

// The order is part of the expectation, because the writes are compared as a sequence: plants,
// water, reflections.
std::vector<std::string> all_three(bool on) {
    const std::string value = on ? "=true" : "=false";
    return {plants + value, water + value, reflections + value};
}

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

using Values = std::map<std::string, std::optional<std::string>>;

struct LookCase {
    std::string name;
    std::vector<std::string> settings;  // KEY=VALUE, the store at start
    std::vector<std::string> input;     // after the Settings button
    // In the form that setting_writes gives; empty means the menu must not write or remove a
    // setting at all.
    std::vector<std::string> writes;
    std::vector<bool> ticks;  // the box at each drawing of the Settings screen
    Values after;             // the five keys in the end line; nothing: unset
};

class EnhancedLook : public ::testing::TestWithParam<LookCase> {};

// Checks the same session from three sides: the writes in order, the box at each drawing of
// Settings, and the store at the end. The last catches what the writes cannot show, such as an
// outside change that must survive.
TEST_P(EnhancedLook, SwitchesTheThreeAndRemembersPostProcessing) {
    const auto& c = GetParam();
    std::vector<std::string> args;
    // Each entry becomes two arguments, "--set" and then KEY=VALUE.
    for (const auto& setting : c.settings) args.insert(args.end(), {"--set", setting});
    // Settings is opened before the row's own input, so the first entry of `ticks` is the box as
    // the starting store alone makes it.
    std::vector<std::string> input = {press({"settings"})};
    input.insert(input.end(), c.input.begin(), c.input.end());
    const auto run = run_menu(nullptr, args, input);
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    const auto after = after_load(run.lines);

    EXPECT_EQ(setting_writes(after), c.writes);
    std::vector<bool> ticks;
    // Rows that go back also draw Main, which is skipped here because the box is looked up on the
    // Settings screen only.
    for (const auto& show : shows(after))
        if (screen_name(show) == "Settings") {
            EXPECT_EQ(show.at("screen").at("focus"), nullptr);
            ticks.push_back(element(show, "enhanced_look").at("checked"));
        }
    // The count matters too: a missing or extra drawing of Settings fails even if the values
    // agree.
    EXPECT_EQ(ticks, c.ticks);

    const json settings = end_settings(run);
    // A key that the row leaves out of `after` is required to be absent, not merely ignored, so a
    // leftover memory key fails the case.
    for (const auto& key : {plants, water, reflections, post, memory}) {
        const auto expected = c.after.contains(key) ? c.after.at(key) : std::nullopt;
        if (expected)
            EXPECT_EQ(settings.value(key, json()), *expected) << key;
        else
            EXPECT_FALSE(settings.contains(key)) << key << " = " << settings.value(key, json());
    }
}

// Used alone, this also says that post-processing and its memory are unset at the end.
const Values all_on = {{plants, "true"}, {water, "true"}, {reflections, "true"}};

// Takes the map by value, so the shared constants stay unchanged; a key given in `more` replaces
// one already there.
Values with(Values values,
            std::initializer_list<std::pair<const std::string, std::optional<std::string>>> more) {
    for (const auto& [key, value] : more) values[key] = value;
    return values;
}

const Values all_off = {{plants, "false"}, {water, "false"}, {reflections, "false"}};

// With nothing set, the tick saves "false" for the unset post-processing, so unticking leaves it
// written as false and not unset again. If it was on before, the memory is true and unticking
// writes true, even over an outside change made in between. Without a memory, unticking leaves
// post-processing as it is; a memory that is neither yes nor no restores as false. If a memory is
// already held at the first tick, only the three settings are written and post-processing stays
// unset.
INSTANTIATE_TEST_SUITE_P(
    Switching, EnhancedLook,
    ::testing::Values(
        LookCase{"tick_with_nothing_set",
                 {},
                 {tick},
                 join({all_three(true), {memory + "=false", post + "=true"}}),
                 {false, true},
                 with(all_on, {{post, "true"}, {memory, "false"}})},
        LookCase{"tick_then_untick_leaves_post_processing_set",
                 {},
                 {tick, untick},
                 join({all_three(true),
                       {memory + "=false", post + "=true"},
                       all_three(false),
                       {post + "=false", "-" + memory}}),
                 {false, true, false},
                 with(all_off, {{post, "false"}})},
        LookCase{"post_processing_on_before",
                 {post + "=true"},
                 {tick, untick},
                 join({all_three(true),
                       {memory + "=true", post + "=true"},
                       all_three(false),
                       {post + "=true", "-" + memory}}),
                 {false, true, false},
                 with(all_off, {{post, "true"}})},
        LookCase{"tick_twice_remembers_once",
                 {},
                 {tick, tick},
                 join({all_three(true), {memory + "=false", post + "=true"}, all_three(true)}),
                 {false, true, true},
                 with(all_on, {{post, "true"}, {memory, "false"}})},
        LookCase{"tick_with_memory_held",
                 {memory + "=false"},
                 {tick},
                 all_three(true),
                 {false, true},
                 with(all_on, {{memory, "false"}})},
        LookCase{"untick_without_memory_leaves_post_processing",
                 {plants + "=true", water + "=true", reflections + "=true", post + "=true"},
                 {untick},
                 all_three(false),
                 {true, false},
                 with(all_off, {{post, "true"}})},
        LookCase{"untick_writes_memory_over_an_outside_change",
                 {post + "=true"},
                 {tick, outside(post, false), untick},
                 join({all_three(true),
                       {memory + "=true", post + "=true"},
                       all_three(false),
                       {post + "=true", "-" + memory}}),
                 {false, true, false},
                 with(all_off, {{post, "true"}})},
        LookCase{"untick_with_memory_not_yes_no",
                 {plants + "=true", water + "=true", reflections + "=true", post + "=true",
                  memory + "=maybe"},
                 {untick},
                 join({all_three(false), {post + "=false", "-" + memory}}),
                 {true, false},
                 with(all_off, {{post, "false"}})},
        LookCase{"untick_with_empty_memory",
                 {plants + "=true", water + "=true", reflections + "=true", post + "=true",
                  memory + "="},
                 {untick},
                 join({all_three(false), {post + "=false", "-" + memory}}),
                 {true, false},
                 with(all_off, {{post, "false"}})}),
    case_name<LookCase>);

// One or two of the three being on shows an unticked box. Outside changes do not redraw the
// screen, so these rows go back and open Settings again to see the new state: {false, true} is the
// drawing before the changes and the one after. The last row holds a memory while only plants is
// on, and leaving the screen must neither use nor clear it.
INSTANTIATE_TEST_SUITE_P(
    Drawing, EnhancedLook,
    ::testing::Values(LookCase{"one_of_three_on_is_off",
                               {water + "=true"},
                               {tick, untick},
                               join({all_three(true),
                                     {memory + "=false", post + "=true"},
                                     all_three(false),
                                     {post + "=false", "-" + memory}}),
                               {false, true, false},
                               with(all_off, {{post, "false"}})},
                      LookCase{"two_of_three_on_is_off",
                               {plants + "=true", reflections + "=true"},
                               {},
                               {},
                               {false},
                               {{plants, "true"}, {reflections, "true"}}},
                      LookCase{"outside_changes_show_at_the_next_drawing",
                               {},
                               {outside(plants, true), outside(water, true),
                                outside(reflections, true), press({"back"}), press({"settings"})},
                               {},
                               {false, true},
                               all_on},
                      LookCase{"outside_removal_shows_at_the_next_drawing",
                               {plants + "=true", water + "=true", reflections + "=true"},
                               {outside_removal(water), press({"back"}), press({"settings"})},
                               {},
                               {true, false},
                               {{plants, "true"}, {reflections, "true"}}},
                      LookCase{"back_and_leave_write_nothing",
                               {plants + "=true", memory + "=true"},
                               {press({"back"}), press({"settings"}), leave},
                               {},
                               {false, false},
                               {{plants, "true"}, {memory, "true"}}}),
    case_name<LookCase>);

}  // namespace
}  // namespace vellmora::testing
