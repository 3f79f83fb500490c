// The store's values as the program sees them: what it sets and removes over
// a loaded file, and a file with many keys, where keys share places in the
// store's index of the file.
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "test_files.h"

namespace vellmora::testing {
namespace {

// One edit: a value to set, or nothing to remove.
struct Edit {
    std::string key;
    std::optional<std::string> value;
};

// One row of the table below. The file's text goes in, the edits run in order, and the result is
// checked twice: as values in the store and as the exact text saved.
struct EditCase {
    const char* name;
    std::string file;
    std::vector<Edit> edits;
    std::map<std::string, std::string> values;  // what the store then holds
    std::string saved;                          // what a save then writes
};

// GoogleTest finds this overload by argument lookup, so it must stay in the same namespace as
// EditCase. A failing case then prints its name.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// Empty on purpose: TEST_P needs a fixture class to carry the parameter type.
class SettingsEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(SettingsEdits, HoldAndSaveTheseValues) {
    TempDir dir;
    const std::string path = dir.file("settings.txt");
    write_file(path, GetParam().file);
    SettingsStore store;
    // Load and save return an error message, or nothing when they succeed.
    ASSERT_EQ(store.load(path), std::nullopt);
    for (const Edit& edit : GetParam().edits) {
        // Tests whether a value is present, not what it holds, so an edit to an empty string would
        // be a set and not a removal.
        if (edit.value)
            store.set(edit.key, *edit.value);
        else
            store.remove(edit.key);
    }
    EXPECT_EQ(store.all(), GetParam().values);
    // Looks up each edited key by itself as well. One that the edits leave removed, such as x in
    // set_then_removed, must give nothing although the file still has its line until the save.
    for (const Edit& edit : GetParam().edits) {
        const auto it = GetParam().values.find(edit.key);
        EXPECT_EQ(store.get(edit.key), it == GetParam().values.end()
                                           ? std::nullopt
                                           : std::optional<std::string>(it->second))
            << edit.key;
    }
    ASSERT_EQ(store.save(path), std::nullopt);
    // Compares the whole text, so spacing, comments and the order of lines count as well as the
    // values.
    EXPECT_EQ(read_file(path), GetParam().saved);
}

// Where a key has several lines, the last one gives its value, but a save leaves one line at most.
// With "x =  1" and then "x = 2", x reads as 2; setting it to 1 matches the first line, which
// stays with its two spaces while the second goes. Names become part of the test names, so they
// must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(OverAFile, SettingsEdits,
                         ::testing::Values(EditCase{"removed_then_set_again_keeps_its_line",
                                                    "a = 1\n  x =   1\nb = 2\n",
                                                    {{"x", std::nullopt}, {"x", "1"}},
                                                    {{"a", "1"}, {"b", "2"}, {"x", "1"}},
                                                    "a = 1\n  x =   1\nb = 2\n"},
                                           EditCase{"removed_then_set_to_another_value",
                                                    "x = 1\n",
                                                    {{"x", std::nullopt}, {"x", "2"}},
                                                    {{"x", "2"}},
                                                    "x = 2\n"},
                                           EditCase{"set_then_removed",
                                                    "x = 1\ny = 2\n",
                                                    {{"x", "5"}, {"x", std::nullopt}},
                                                    {{"y", "2"}},
                                                    "y = 2\n"},
                                           EditCase{"new_key_set_then_removed_is_not_written",
                                                    "x = 1\n",
                                                    {{"n", "5"}, {"n", std::nullopt}},
                                                    {{"x", "1"}},
                                                    "x = 1\n"},
                                           EditCase{"duplicate_set_back_to_its_first_lines_value",
                                                    "x =  1\nx = 2\n",
                                                    {{"x", "1"}},
                                                    {{"x", "1"}},
                                                    "x =  1\n"},
                                           EditCase{"duplicate_removed_drops_every_line",
                                                    "x = 1\n# c\nx = 2\n",
                                                    {{"x", std::nullopt}},
                                                    {},
                                                    "# c\n"},
                                           EditCase{"quoted_value_set_to_what_it_reads_as_is_kept",
                                                    "x = \"a\\\\b\"\n",
                                                    {{"x", "a\\b"}},
                                                    {{"x", "a\\b"}},
                                                    "x = \"a\\\\b\"\n"},
                                           EditCase{"key_spelt_like_a_file_line_is_its_own_key",
                                                    "a = 1\n",
                                                    {{"a ", "2"}, {"b", "3"}, {"a ", std::nullopt}},
                                                    {{"a", "1"}, {"b", "3"}},
                                                    "a = 1\nb = 3\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Setting a key to the value it has is no change, so another process's
// change to that key, saved meanwhile, survives this store's save.
TEST(SettingsStore, SettingTheFilesValueIsNoChange) {
    TempDir dir;
    const std::string path = dir.file("settings.txt");
    write_file(path, "x = 1\n");
    SettingsStore store;
    ASSERT_EQ(store.load(path), std::nullopt);
    store.set("x", "1");
    // Plays the other process. The store loaded x as 1, so if the set above counted as a change,
    // the save would put 1 back over this 2.
    write_file(path, "x = 2\n");
    ASSERT_EQ(store.save(path), std::nullopt);
    EXPECT_EQ(read_file(path), "x = 2\n");
}

TEST(SettingsStore, ValuesGivenForOneRunAreHeldButNotSaved) {
    TempDir dir;
    const std::string path = dir.file("settings.txt");
    write_file(path, "x = 1\ny = 1\n");
    SettingsStore store;
    ASSERT_EQ(store.load(path), std::nullopt);
    store.set("x", "run");
    store.remove("y");
    // Drops the record of what changed but keeps the values, so the order matters: x and y were
    // edited before this call and stay as the file has them, while z, set after it, is written.
    store.forget_changes();
    store.set("z", "kept");
    // The parentheses keep the macro from splitting the map's braces at their commas.
    EXPECT_EQ(store.all(), (std::map<std::string, std::string>{{"x", "run"}, {"z", "kept"}}));
    ASSERT_EQ(store.save(path), std::nullopt);
    EXPECT_EQ(read_file(path), "x = 1\ny = 1\nz = kept\n");
}

// Thousands of keys, each written up to three times among comments: every
// key reads as its last line, and a save of some edits reads back as them.
TEST(SettingsStore, ManyKeysReadAndSaveAsTheirLastLines) {
    std::ostringstream file;
    std::map<std::string, std::string> expected;
    for (int round = 0; round < 3; ++round) {
        // Each round starts 1000 keys later, so keys below 1000 get one line, those below 2000
        // two, and the rest three.
        for (int n = round * 1000; n < 6000; ++n) {
            const std::string key = (n % 2 ? "key." : "k") + std::to_string(n);
            // The round makes each line of a key differ: k2000 is written as 62000, 62001 and
            // 62002, and must read as 62002.
            const std::string value = std::to_string(n * 31 + round);
            file << "# note " << n << '\n' << key << " = " << value << '\n';
            expected[key] = value;
        }
    }
    TempDir dir;
    const std::string path = dir.file("settings.txt");
    write_file(path, file.str());
    SettingsStore store;
    ASSERT_EQ(store.load(path), std::nullopt);
    ASSERT_EQ(store.all(), expected);
    for (const auto& [key, value] : expected) ASSERT_EQ(store.get(key), value) << key;
    // Keys the file never had must not be found, even with thousands of others in the index.
    for (int n = 6000; n < 7000; ++n) ASSERT_EQ(store.get("k" + std::to_string(n)), std::nullopt);

    for (int n = 0; n < 6000; n += 7) {
        const std::string key = (n % 2 ? "key." : "k") + std::to_string(n);
        // Multiples of 21 are removed and the other multiples of 7 are set. Removal must drop all
        // of a key's lines: if only the last line of key.2121 went, it would read back as 65752.
        if (n % 3) {
            store.set(key, "set");
            expected[key] = "set";
        } else {
            store.remove(key);
            expected.erase(key);
        }
    }
    store.set("new", "1");
    expected["new"] = "1";
    ASSERT_EQ(store.save(path), std::nullopt);
    // A fresh store, so what it holds can only have come from the saved file.
    SettingsStore again;
    ASSERT_EQ(again.load(path), std::nullopt);
    EXPECT_EQ(again.all(), expected);
}

}  // namespace
}  // namespace vellmora::testing
