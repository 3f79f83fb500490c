// What the player typed, across the menu's redraws.
#include "field_state.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vellmora::testing {
namespace {

using namespace window;

struct CarryCase {
    std::string name;
    std::string first;   // form text shown first
    Fields typed;        // what the player then typed
    std::string second;  // form text shown next
    Fields expected;     // the fields a submission of the second form carries
};

std::ostream& operator<<(std::ostream& out, const CarryCase& c) { return out << c.name; }

class TypedTextAcrossRedraws : public ::testing::TestWithParam<CarryCase> {};

// One FieldState lives through both forms, as typing can carry over only through the state it
// keeps between the two adopt calls.
TEST_P(TypedTextAcrossRedraws, KeepsOnlyWhatTheSameScreenStillHolds) {
    const CarryCase& c = GetParam();
    FieldState state;
    state.adopt(form::parse(c.first));
    for (const auto& [name, text] : c.typed) {
        // Picks the store by searching the first form's text, so a case must write its password
        // elements with exactly this position and size. It is a prefix match: a typed field called
        // "pass" would also match an element named "password".
        if (c.first.find("password[0,0;1,1;" + name) != std::string::npos) {
            state.secret(name).assign(text);
        } else {
            state.text(name) = text;
        }
    }
    state.adopt(form::parse(c.second));
    // The whole map is compared, so a field left over from the first form fails the case as surely
    // as a wrong text.
    EXPECT_EQ(state.fields(), c.expected);
}

// The form's own starting text decides: with "al" in both forms the typed "alice" stays, but when
// the second form starts with "bob", "bob" replaces it.
INSTANTIATE_TEST_SUITE_P(
    Rules, TypedTextAcrossRedraws,
    ::testing::Values(CarryCase{"same_starting_text_keeps_typing",
                                "field[0,0;1,1;name;;al]",
                                {{"name", "alice"}},
                                "field[0,0;1,1;name;;al]label[0,0;1,1;Type your password.]",
                                {{"name", "alice"}}},
                      CarryCase{"new_starting_text_replaces_typing",
                                "field[0,0;1,1;name;;al]",
                                {{"name", "alice"}},
                                "field[0,0;1,1;name;;bob]",
                                {{"name", "bob"}}},
                      CarryCase{"password_kept_while_its_field_stays",
                                "password[0,0;1,1;password;]",
                                {{"password", "pw"}},
                                "password[0,0;1,1;password;]button[0,0;1,1;play;Play]",
                                {{"password", "pw"}}},
                      CarryCase{"password_gone_with_its_screen",
                                "password[0,0;1,1;password;]",
                                {{"password", "pw"}},
                                "button[0,0;1,1;back;Back]",
                                {}},
                      CarryCase{"password_comes_back_empty",
                                "password[0,0;1,1;password;]field[0,0;1,1;name;;]",
                                {{"password", "pw"}, {"name", "al"}},
                                "field[0,0;1,1;other;;]",
                                {{"other", ""}}}),
    [](const auto& info) { return info.param.name; });

// The middle form has no password field, so fields() could not show there whether the old text
// survived. Only bringing the field back reveals it, and at() throws if the field is missing
// altogether.
TEST(TypedTextAcrossRedraws, AScreenWithoutThePasswordWipesItForTheNextOne) {
    FieldState state;
    state.adopt(form::parse("password[0,0;1,1;password;]"));
    state.secret("password").assign("pw");
    state.adopt(form::parse("button[0,0;1,1;back;Back]"));
    state.adopt(form::parse("password[0,0;1,1;password;]"));
    EXPECT_EQ(state.fields().at("password"), "");
}

TEST(SecretBuffer, WipeOverwritesEveryByte) {
    SecretBuffer buffer;
    // Three times the initial capacity forces the buffer to grow, so the wipe is checked on
    // enlarged storage.
    buffer.assign(std::string(3 * SecretBuffer::initial_capacity, 'x'));
    buffer.wipe();
    // Runs to the capacity rather than the text length, so bytes beyond the text count as well.
    for (std::size_t i = 0; i < buffer.capacity(); ++i) ASSERT_EQ(buffer.data()[i], '\0') << i;
}

// A password has no length limit: growing keeps every byte typed so far.
TEST(SecretBuffer, GrowsToAnyLengthKeepingTheText) {
    SecretBuffer buffer;
    std::string text;
    // The lengths sit around the first growth: with its terminator, a text of initial_capacity - 1
    // just fills the initial storage, and one more character no longer fits.
    for (std::size_t length : {std::size_t{1}, SecretBuffer::initial_capacity - 1,
                               SecretBuffer::initial_capacity, std::size_t{10'000}}) {
        text.resize(length, 'a');
        // A repeating a to z pattern exposes shifted or lost bytes, which a run of one letter
        // would hide.
        for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
        // The extra byte is for the terminator. The text is then written straight through data(),
        // with no call giving its length, so view() has to find the end from the zero byte.
        buffer.reserve(length + 1);
        std::memcpy(buffer.data(), text.data(), text.size());
        buffer.data()[text.size()] = '\0';
        ASSERT_GE(buffer.capacity(), length + 1);
        EXPECT_EQ(buffer.view(), text);
        // Asking for one more than the present capacity forces another growth, whatever size the
        // buffer chose before.
        buffer.reserve(buffer.capacity() + 1);
        EXPECT_EQ(buffer.view(), text) << "after growing past " << length;
    }
    // After 10,000 characters, a shorter text must not show any of the old tail.
    buffer.assign("short");
    EXPECT_EQ(buffer.view(), "short");
}

}  // namespace
}  // namespace vellmora::testing
