/*
 * Checks the names given to key-type codes, and the text of a lock number with its model.
 */
#include <gtest/gtest.h>

#include "base/key_names.h"

namespace warden::test {
namespace {

// A key-type code, the holder byte passed with it, and the long (nine characters) and short (four
// characters) names expected.
struct TypeCase {
    std::uint8_t code;
    std::uint8_t holder;
    const char* long_name;
    const char* short_name;
};

TEST(KeyNames, LongAndShortNamesOfEveryCode) {
    // For 0x73 only bit 7 of the holder byte counts: 0x80 and 0xFF give TITUL, while 0x7F and 0x00
    // give ACCES(T); 0x01 ignores the holder byte. Codes without a name, such as 0x09, show as
    // "Type 09".
    const TypeCase cases[] = {
        {0x00, 0, "????     ", " ???"},    {0xFF, 0, "????     ", " AFF"},
        {0x01, 0, "ACCES    ", " A01"},    {0x0A, 0, "HIST 16  ", " A0A"},
        {0x0C, 0, "HIST 64  ", " A0C"},    {0x70, 0, "PROG     ", " Prg"},
        {0x71, 0, "TOUT     ", " A71"},    {0x72, 0, "RIEN     ", " A72"},
        {0x73, 0x80, "TITUL    ", " Tit"}, {0x73, 0xFF, "TITUL    ", " Tit"},
        {0x73, 0x7F, "ACCES(T) ", " Ati"}, {0x73, 0x00, "ACCES(T) ", " Ati"},
        {0x74, 0, "INIT     ", " A74"},    {0x78, 0, "320clef  ", " A78"},
        {0x7F, 0, "ACCES+   ", " A7F"},    {0x09, 0, "Type 09  ", " A09"},
        {0x9C, 0x80, "Type 9C  ", " A9C"}, {0x01, 0x80, "ACCES    ", " A01"},
    };
    for (const TypeCase& c : cases) {
        // Both strings start non-empty, so the expectations show that names are appended to what
        // is there.
        std::string long_name = "x", short_name = "y";
        type_clef_f(long_name, c.code, c.holder);
        type_clef_nbr(short_name, c.code, c.holder);
        EXPECT_EQ(long_name, std::string("x") + c.long_name) << int(c.code);
        EXPECT_EQ(short_name, std::string("y") + c.short_name) << int(c.code);
    }
}

TEST(KeyNames, LockNumberAndModel) {
    // The top four bits pick the model and the other 28 the number, right-aligned in eight
    // characters. 268435455 takes nine characters, and models 5 and F leave only the number.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x20000000u + 123, "     123 Warden2  "},
        {0x00000001u, "       1 Warden   "},
        {0x10000000u + 4567, "    4567 Wdn_lx   "},
        {0x30000000u + 268435455, "268435455 Wdn_lx2  "},
        {0x50000000u + 123, "     123 "},
        {0xF0000000u, "       0 "},
    };
    for (const auto& [value, expected] : cases) {
        std::string text;
        print_type_ser(text, value);
        EXPECT_EQ(text, expected) << value;
    }
}

}  // namespace
}  // namespace warden::test
