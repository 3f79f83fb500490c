// How the settings file is read, and what a save writes back.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "settings/settings_store.h"
#include "test_files.h"

namespace vellmora::testing {
namespace {

// Writes settings files, loads them into a SettingsStore, and checks both the values read and the
// bytes a save puts back. One table covers reading, one covers editing and saving, and a third
// saves awkward values and loads them into a fresh store. load and save return an empty optional
// on success and a message otherwise, so the tests compare with std::nullopt. The last tests cover
// files that are missing or unreadable, keys that cannot be written, and how text is read as yes
// or no.
struct ReadCase {
    const char* name;
    std::string file;
    std::map<std::string, std::string> values;
    // Has a default so that a case may leave it out. get must find nothing for these keys.
    std::vector<std::string> absent = {};  // keys that look like some in the file
};

// Without this, GoogleTest would print the parameter as raw bytes when a case fails.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class SettingsFileReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingsFileReads, GivesTheseValues) {
    TempDir dir;
    write_file(dir.file("settings.txt"), GetParam().file);
    SettingsStore store;
    ASSERT_EQ(store.load(dir.file("settings.txt")), std::nullopt);
    // all gives the whole map and get looks up one key. Both are checked because the two must
    // agree on what each line means.
    EXPECT_EQ(store.all(), GetParam().values);
    for (const auto& [key, value] : GetParam().values) EXPECT_EQ(store.get(key), value) << key;
    for (const std::string& absent : GetParam().absent)
        EXPECT_EQ(store.get(absent), std::nullopt) << absent;
}

// A hash starts a comment only at the beginning of a line, after blanks if there are any. Quotes
// count only when they enclose the whole value and each escape in it is known; otherwise the text
// is kept as it stands, quotes included. Blanks inside a key belong to it, so "a b" and "ab" are
// different keys, while those around it are dropped.
INSTANTIATE_TEST_SUITE_P(
    Lines, SettingsFileReads,
    ::testing::Values(
        ReadCase{"plain", "name = ada\n", {{"name", "ada"}}},
        ReadCase{"odd_spacing", "  name\t=   ada lovelace \t\n", {{"name", "ada lovelace"}}},
        ReadCase{"no_spaces", "name=ada", {{"name", "ada"}}},
        ReadCase{"empty_value", "name =\n", {{"name", ""}}},
        ReadCase{"equals_in_value", "url = a=b=c\n", {{"url", "a=b=c"}}},
        ReadCase{
            "hash_in_value_is_text", "colour = #ff0000 # red\n", {{"colour", "#ff0000 # red"}}},
        ReadCase{"comments_and_blanks", "# name = no\n\n   # also = no\n\t\nx = 1\n", {{"x", "1"}}},
        ReadCase{"not_settings", "just words\n= no key\n  = \nx = 1\n", {{"x", "1"}}},
        ReadCase{"later_duplicate_wins", "x = 1\ny = 2\nx = 3\n", {{"x", "3"}, {"y", "2"}}},
        ReadCase{"crlf_lines", "x = 1\r\ny = 2\r\n", {{"x", "1"}, {"y", "2"}}},
        ReadCase{"byte_order_mark", "\xEF\xBB\xBFx = 1\n", {{"x", "1"}}},
        ReadCase{"quoted", "x = \"  a \\\"b\\\"\\n\\\\ \"\n", {{"x", "  a \"b\"\n\\ "}}},
        ReadCase{"bad_escape_is_literal", "x = \"a\\tb\"\n", {{"x", "\"a\\tb\""}}},
        ReadCase{"inner_quote_is_literal", "x = \"a\" \"b\"\n", {{"x", "\"a\" \"b\""}}},
        ReadCase{"unclosed_quote_is_literal", "x = \"abc\n", {{"x", "\"abc"}}},
        ReadCase{"utf8", "name = Zoë 東京\n", {{"name", "Zoë 東京"}}},
        ReadCase{"empty_file", "", {}},
        ReadCase{"keys_that_begin_alike",
                 "ab = 1\na b = 2\nabc=3\n a\t= 4\n",
                 {{"ab", "1"}, {"a b", "2"}, {"abc", "3"}, {"a", "4"}},
                 {"b", "abcd", "a  b", " a", "a ", "ab =", "ab = 1", "#ab", ""}},
        ReadCase{"keys_of_comments_and_other_lines_are_not_settings",
                 "# hidden = 1\nwords\n= 2\n",
                 {},
                 {"# hidden", "hidden", "words", "= 2", ""}},
        ReadCase{"duplicates_of_several_keys",
                 "a = 1\nb = 1\na = 2\nc = 1\nb = 2\na = 3\n",
                 {{"a", "3"}, {"b", "2"}, {"c", "1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SaveCase {
    const char* name;
    std::string before;
    // An empty optional removes the key, while an empty string sets it to empty text. As this is a
    // map, the edits are applied in key order.
    std::map<std::string, std::optional<std::string>> edits;  // nothing: remove
    std::string after;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SettingsFileSave : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SettingsFileSave, WritesThisFile) {
    TempDir dir;
    const std::string path = dir.file("settings.txt");
    write_file(path, GetParam().before);
    SettingsStore store;
    // The load comes before the edits because save has to give back the comments, blank lines and
    // spacing of the file it read.
    ASSERT_EQ(store.load(path), std::nullopt);
    for (const auto& [key, value] : GetParam().edits) {
        if (value) {
            store.set(key, *value);
        } else {
            store.remove(key);
        }
    }
    ASSERT_EQ(store.save(path), std::nullopt);
    // Compares the whole file, so a changed space or a lost comment fails too.
    EXPECT_EQ(read_file(path), GetParam().after);
}

// With x = 1 and then x = 2, the save keeps the place of the first line and the value of the last.
// Quotes are added only where a plain value would read back differently: a leading blank, a line
// feed or a leading quote. x\y stays bare, since a backslash has no meaning outside quotes.
INSTANTIATE_TEST_SUITE_P(
    Edits, SettingsFileSave,
    ::testing::Values(
        SaveCase{"untouched_file_is_kept_byte_for_byte",
                 "# my settings\n\n  name   =  ada  \nnonsense line\nunknown_key = 7\n",
                 {},
                 "# my settings\n\n  name   =  ada  \nnonsense line\nunknown_key = 7\n"},
        SaveCase{"changed_value_stays_in_its_line",
                 "# top\nname = ada\n# bottom\n",
                 {{"name", "grace"}},
                 "# top\nname = grace\n# bottom\n"},
        SaveCase{"removed_key_drops_its_line",
                 "a = 1\nb = 2\nc = 3\n",
                 {{"b", std::nullopt}},
                 "a = 1\nc = 3\n"},
        SaveCase{"new_keys_appended_sorted",
                 "# keep\nm = 1\n",
                 {{"z", "26"}, {"b", "2"}},
                 "# keep\nm = 1\nb = 2\nz = 26\n"},
        SaveCase{"duplicates_collapse_into_first_line",
                 "x = 1\n# between\nx = 2\n",
                 {},
                 "x = 2\n# between\n"},
        SaveCase{"missing_final_line_feed_is_added", "a = 1", {{"b", "2"}}, "a = 1\nb = 2\n"},
        SaveCase{"empty_value", "", {{"a", ""}}, "a =\n"},
        SaveCase{"value_needing_quotes",
                 "",
                 {{"a", " lead"}, {"b", "two\nlines"}, {"c", "\"q\""}, {"d", "x\\y"}},
                 "a = \" lead\"\nb = \"two\\nlines\"\nc = \"\\\"q\\\"\"\nd = x\\y\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever text a value holds, a save and a load give exactly that text.
class SettingsValueRoundTrip : public ::testing::TestWithParam<std::string> {};

// Saves from a store that has loaded nothing and reads into a second one, so the value can only
// have come through the file.
TEST_P(SettingsValueRoundTrip, ComesBackExactly) {
    TempDir dir;
    const std::string path = dir.file("settings.txt");
    SettingsStore store;
    store.set("v", GetParam());
    // A second key shows that an odd value does not disturb the other lines.
    store.set("after", "x");
    ASSERT_EQ(store.save(path), std::nullopt);
    SettingsStore again;
    ASSERT_EQ(again.load(path), std::nullopt);
    EXPECT_EQ(again.get("v"), GetParam());
    EXPECT_EQ(again.get("after"), "x");
}

// Several values look like the file's own syntax. One is already in quotes with a backslash and an
// n inside; written as it is, it would come back without its quotes and with a line feed. A
// carriage return at the end would be taken for part of the line ending. The value with a NUL
// gives its length, 3 + 1 + 4 = 8.
INSTANTIATE_TEST_SUITE_P(Values, SettingsValueRoundTrip,
                         ::testing::Values("", " ", "  both  ", "\t", "trailing\r", "\n", "a\nb\n",
                                           "\"", "\"quoted\"", "\"a\\nb\"", "\\", "\\n", "end\"",
                                           "a = b", "# not a comment", "=", "tab\tinside",
                                           "cr\rinside", std::string("nul\0byte", 8), "Zoë 東京",
                                           "\xff\xfe not utf-8"));

TEST(SettingsFile, KeysThatCannotBeWrittenRefuseTheSave) {
    // None of these would come back as the same key: the blank would be trimmed, a=b would split
    // at the equals sign, the line feed would make two lines, and the hash would start a comment.
    for (const std::string key : {"", " lead", "a=b", "two\nlines", "#hash"}) {
        TempDir dir;
        const std::string path = dir.file("settings.txt");
        write_file(path, "old = 1\n");
        SettingsStore store;
        // set takes the key without complaint; it is save that refuses it.
        store.set(key, "v");
        const auto error = store.save(path);
        ASSERT_TRUE(error.has_value()) << "key '" << key << "'";
        EXPECT_NE(error->find(path), std::string::npos);
        // The refusal has to come before the file is replaced.
        EXPECT_EQ(read_file(path), "old = 1\n");
    }
}

// A missing file is not an error, but it does empty the store, so values from before the load are
// gone.
TEST(SettingsFile, MissingFileIsAnEmptyStore) {
    TempDir dir;
    SettingsStore store;
    store.set("stale", "1");
    EXPECT_EQ(store.load(dir.file("absent.txt")), std::nullopt);
    EXPECT_TRUE(store.all().empty());
}

// Unlike a missing file, a failed read must leave the store alone, so the old values may be
// dropped only once the read has succeeded.
TEST(SettingsFile, UnreadableFileGivesAMessageAndKeepsTheStore) {
    TempDir dir;
    SettingsStore store;
    store.set("kept", "1");
    // A folder opens on Linux but cannot be read as a file.
    const auto error = store.load(dir.path().string());
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(dir.path().string()), std::string::npos);
    EXPECT_EQ(store.get("kept"), "1");
}

struct YesCase {
    const char* text;
    bool yes;
};

// Goes through std::string so the text is printed in quotes with escapes, which makes the tab and
// the blanks in some cases visible.
void PrintTo(const YesCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(std::string(c.text));
}

class ReadsAsYes : public ::testing::TestWithParam<YesCase> {};

TEST_P(ReadsAsYes, Reads) { EXPECT_EQ(reads_as_yes(GetParam().text), GetParam().yes); }

// Case and surrounding blanks are ignored, but the rest has to match a whole word: "truely", "t
// rue" and "01" are not yes. Text that is not recognised reads as no, not as an error.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadsAsYes,
    ::testing::Values(YesCase{"true", true}, YesCase{"TRUE", true}, YesCase{"Yes", true},
                      YesCase{"on", true}, YesCase{"1", true}, YesCase{"  true\t", true},
                      YesCase{"false", false}, YesCase{"no", false}, YesCase{"0", false},
                      YesCase{"", false}, YesCase{"2", false}, YesCase{"y", false},
                      YesCase{"truely", false}, YesCase{"t rue", false}, YesCase{"01", false}));

TEST(SettingsStore, BoolReadsUseFallbackOnlyWhenUnset) {
    SettingsStore store;
    // The key is unset here, so the fallback is returned.
    EXPECT_TRUE(store.get_bool("k", true));
    store.set("k", "garbage");
    // The key is set now, so its text decides, and text that is not a yes gives false even though
    // the fallback is true.
    EXPECT_FALSE(store.get_bool("k", true));
    store.set_bool("k", true);
    // set_bool stores plain text, so get sees the word.
    EXPECT_EQ(store.get("k"), "true");
    store.set_bool("k", false);
    EXPECT_EQ(store.get("k"), "false");
    store.remove("k");
    EXPECT_EQ(store.get("k"), std::nullopt);
}

}  // namespace
}  // namespace vellmora::testing
