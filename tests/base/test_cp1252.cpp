/*
 * Checks the code page 1252 helpers: upper-casing, conversion to and from UTF-8, compile-time
 * literals, and case-blind comparison.
 */
#include <gtest/gtest.h>

#include "base/cp1252.h"

namespace warden::test {
namespace {

TEST(CodePage1252, UpperCaseIsTheCodePagesOwn) {
    // Upper-casing reaches bytes past ASCII, such as \xFF to \x9F and \x9C to \x8C, while \xF7,
    // \xDF and \xB5 stay as they are.
    EXPECT_EQ(upper_1252("dupont \xE9l\xE8ve \xE7\xE0 \xFF\x9C\x9A\x9E \xF7\xDF\xB5"),
              "DUPONT \xC9L\xC8VE \xC7\xC0 \x9F\x8C\x8A\x8E \xF7\xDF\xB5");
}

TEST(CodePage1252, ConvertsToAndFromUtf8) {
    EXPECT_EQ(utf8_from_1252("caf\xE9 \x80 \x9C"), "café € œ");
    EXPECT_EQ(cp1252_from_utf8("café € œ"), "caf\xE9 \x80 \x9C");
    EXPECT_EQ(cp1252_from_utf8("日本"), "??");
    EXPECT_EQ(cp1252_from_utf8("\xC3"), "?");  // cut sequence
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    // Every byte 1..255 survives the round trip through UTF-8 unchanged.
    EXPECT_EQ(cp1252_from_utf8(utf8_from_1252(all)), all);
}

TEST(CodePage1252, LiteralsAreConvertedAtCompileTime) {
    constexpr auto text = " Depassement de capacité "_cp;
    EXPECT_EQ(std::string_view(text), " Depassement de capacit\xE9 ");
    EXPECT_EQ(text.c_str()[text.size], '\0');
}

TEST(CodePage1252, ComparisonIgnoresCase) {
    EXPECT_EQ(compare_nocase_1252("\xE9t\xE9", "\xC9T\xC9"), 0);
    // The order is by character, not by number: "10" sorts before "9", and a prefix sorts before
    // the longer text.
    EXPECT_LT(compare_nocase_1252("10", "9"), 0);
    EXPECT_LT(compare_nocase_1252("ab", "ABC"), 0);
    EXPECT_GT(compare_nocase_1252("b", "A"), 0);
}

}  // namespace
}  // namespace warden::test
