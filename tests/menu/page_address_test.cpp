// The page address check: which privacy-policy and account-deletion
// addresses the menu may ever open.
#include <gtest/gtest.h>

#include <random>

#include "init.h"

namespace {

using vellmora::JsonValue;
using vellmora_menu::optional_url;

JsonValue text(std::string s) { return JsonValue{std::move(s)}; }

// For 253 this gives three labels of 63 characters and one of 61: 3 * 64 = 192 characters with the
// dots, and 61 more. The length should not be a multiple of 64, because the host would then end in
// a dot.
std::string host_of_length(std::size_t length) {
    // Labels of 63 characters joined by dots, the last one cut to fit.
    std::string host;
    char letter = 'a';
    // The host is shorter than the length on entry and grows by at most one dot before the
    // subtraction, so the unsigned difference can't wrap around.
    while (host.size() < length) {
        if (!host.empty()) host += '.';
        host += std::string(std::min<std::size_t>(63, length - host.size()), letter++);
    }
    return host;
}

struct UrlCase {
    std::string address;
    bool passes;
};

class PageAddressCheck : public ::testing::TestWithParam<UrlCase> {};

TEST_P(PageAddressCheck, KeepsOnlyPlainHttpsAddresses) {
    const auto& c = GetParam();
    const JsonValue value = text(c.address);
    // The check takes a pointer so that an absent value can be passed as null.
    const auto result = optional_url(&value);
    if (c.passes)
        EXPECT_EQ(result, c.address);
    else
        EXPECT_EQ(result, std::nullopt);
}

// Several cases sit right on a limit: a host of 253 characters and a label of 63. The path has no
// such limit, at least up to 5000 characters. Hosts made of digits pass by their form alone, so
// 999.999 is accepted although it is no IP address. The host may mix upper and lower case.
INSTANTIATE_TEST_SUITE_P(
    Passing, PageAddressCheck,
    ::testing::Values(UrlCase{"https://a", true}, UrlCase{"https://example.com", true},
                      UrlCase{"https://EXAMPLE.Com/Privacy", true},
                      UrlCase{"https://1.2.3.4", true}, UrlCase{"https://999.999", true},
                      UrlCase{"https://123", true}, UrlCase{"https://a-b--c.example", true},
                      UrlCase{"https://x/", true}, UrlCase{"https://x//a///", true},
                      UrlCase{"https://x/a.b_c~d-e/F9", true},
                      UrlCase{"https://" + host_of_length(253), true},
                      UrlCase{"https://" + std::string(63, 'a') + ".b", true},
                      UrlCase{"https://x/" + std::string(5000, 'p'), true}));

// Each case breaks one rule or a few. The scheme has to be lower case, and ports, user names,
// queries, fragments and percent signs are refused. The length cases are one character past the
// limits above, with the long label tried both first and last. The explicit 11 counts 8 characters
// of scheme plus x, the nul and y; without it the string would end at the nul and become a plain
// address.
INSTANTIATE_TEST_SUITE_P(
    Failing, PageAddressCheck,
    ::testing::Values(
        UrlCase{"", false}, UrlCase{"https://", false}, UrlCase{"https:///", false},
        UrlCase{"HTTPS://x", false}, UrlCase{"Https://x", false}, UrlCase{"http://x", false},
        UrlCase{"ftp://x", false}, UrlCase{"https:/x", false}, UrlCase{" https://x", false},
        UrlCase{"https://x:443", false}, UrlCase{"https://x:443/a", false},
        UrlCase{"https://u@x", false}, UrlCase{"https://u:p@x/a", false},
        UrlCase{"https://x?q=1", false}, UrlCase{"https://x/a?q", false},
        UrlCase{"https://x#f", false}, UrlCase{"https://x/a#f", false},
        UrlCase{"https://x/%20", false}, UrlCase{"https://x%2e/", false},
        UrlCase{"https://x/a b", false}, UrlCase{"https://x y", false},
        UrlCase{"https://x/\n", false}, UrlCase{"https://x\n", false}, UrlCase{"https://x ", false},
        UrlCase{"https://x/a\\b", false}, UrlCase{"https://x/a+b", false},
        UrlCase{"https://x/a,b", false}, UrlCase{"https://x/a:b", false},
        UrlCase{"https://x/a=b", false}, UrlCase{"https://x/a;b", false},
        UrlCase{"https://x/a@b", false}, UrlCase{"https://a_b.example", false},
        UrlCase{"https://\xc3\xa9.example", false}, UrlCase{"https://x/\xc3\xa9", false},
        UrlCase{"https://[::1]", false}, UrlCase{"https://x.", false},
        UrlCase{"https://x./a", false}, UrlCase{"https://.x", false},
        UrlCase{"https://a..b", false}, UrlCase{"https://-a.b", false},
        UrlCase{"https://a-.b", false}, UrlCase{"https://a.-b", false}, UrlCase{"https://-", false},
        UrlCase{"https://" + host_of_length(254), false},
        UrlCase{"https://" + std::string(64, 'a') + ".b", false},
        UrlCase{"https://b." + std::string(64, 'a'), false},
        UrlCase{std::string("https://x\0y", 11), false}));

// The object and the array hold a good address inside, which must not be picked out. A null
// pointer and a JSON null are separate cases with the same result.
TEST(PageAddressCheckValues, RefusesEverythingButText) {
    const std::vector<JsonValue> values = {
        JsonValue{nullptr},
        JsonValue{42.0},
        JsonValue{true},
        JsonValue{false},
        JsonValue{vellmora::JsonObject{{"url", text("https://x")}}},
        JsonValue{vellmora::JsonArray{text("https://x")}}};
    EXPECT_EQ(optional_url(nullptr), std::nullopt);
    for (const auto& value : values) EXPECT_EQ(optional_url(&value), std::nullopt);
}

// Whatever the text, the check gives nothing or the text itself, and what it
// passes can never reach another host, port or user, or carry a query.
TEST(PageAddressCheckProperty, PassesOnlyWhatCannotReachElsewhere) {
    // Mixes characters that may appear in an address with delimiters, white space, the delete
    // character and the two bytes of a UTF-8 letter.
    const std::string alphabet = "abzAZ09.-_~/:@?#%\\ \t\n+,;=[]\x7f\xc3\xa9";
    // The fixed seed repeats the same addresses on each run. The modulo below keeps that true
    // across standard libraries, whose distributions may differ.
    std::mt19937 random(20261227);
    int passed = 0;
    for (int i = 0; i < 50000; ++i) {
        // About three in four get the prefix, as random text alone would hardly ever form it. The
        // rest try the refusal of other beginnings. Up to 23 characters follow.
        std::string address = random() % 4 ? "https://" : "";
        const auto length = random() % 24;
        for (unsigned j = 0; j < length; ++j) address += alphabet[random() % alphabet.size()];
        const JsonValue value = text(address);
        const auto result = optional_url(&value);
        // Refusals aren't judged here; the property is about what gets through.
        if (!result) continue;
        ++passed;
        ASSERT_EQ(*result, address);
        ASSERT_TRUE(address.starts_with("https://")) << address;
        const std::string rest = address.substr(8);
        ASSERT_EQ(rest.find_first_of(":@?#%\\ \t\n+,;=[]"), std::string::npos) << address;
        // Read as unsigned, bytes from 0x80 up compare as large numbers. As signed characters they
        // would be negative and slip under the bound.
        for (const unsigned char c : rest) ASSERT_LT(c, 0x7f) << address;
        // The test for empty comes first because front() needs at least one character.
        ASSERT_FALSE(rest.empty() || rest.front() == '/' || rest.front() == '.') << address;
    }
    EXPECT_GT(passed, 100);  // the generator reaches passing addresses at all
}

}  // namespace
