/*
 * Checks the text lines drawn for locks by print_appel_ser and for persons by print_affec. Flag
 * bits choose the columns, the line replaces the caller's text, and each column's end goes into a
 * stop array, which may be null. Stop arrays are pre-filled with 0xEE, so each test sees both the
 * expected stops and that no further stop was written. print_affec with flags 0 instead yields a
 * 16-byte image entry of one person for one lock.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/bytes.h"
#include "db/evol.h"
#include "db/records.h"
#include "db_fixtures.h"
#include "present/record_lines.h"
#include "present_fixture.h"

namespace warden::test {
namespace {

// OR'd into either half of a link pair: a mark on the person side alone counts as withdrawn, a
// mark on both sides as the master couple.
constexpr std::uint16_t F = lien_rec::flag;

using Stops = std::vector<int>;

// Copies the first n stops into a vector, so a mismatch prints every value.
Stops stops_of(const std::uint8_t* stops, std::size_t n) {
    return Stops(stops, stops + n);
}

// Builds a lock record, then sets its secteur, code and transfer date, with the year as a 16-bit
// value after the day and month bytes.
std::vector<std::uint8_t> lock(std::uint32_t value, const std::string& appellation,
                               std::uint8_t model_byte, const std::string& secteur,
                               const std::string& code, std::uint8_t day, std::uint8_t month,
                               std::uint16_t year) {
    auto r = lock_record(value, appellation, model_byte);
    put_field_text(r.data() + ser_rec::secteur, ser_rec::secteur_width, secteur);
    put_field_text(r.data() + ser_rec::code, ser_rec::code_width, code);
    r[ser_rec::transfer] = day;
    r[ser_rec::transfer + 1] = month;
    put_u16(r.data() + ser_rec::transfer + 2, year);
    return r;
}

std::vector<std::uint8_t> person(const std::string& name, const std::string& matricule,
                                 const std::string& groupe, std::uint64_t serial1,
                                 std::uint8_t type1, std::uint64_t serial2, std::uint8_t type2) {
    auto r = person_record(name, serial1, type1);
    put_field_text(r.data() + affec_rec::matricule, affec_rec::matricule_width, matricule);
    put_field_text(r.data() + affec_rec::groupe, affec_rec::groupe_width, groupe);
    // The second serial is written most significant byte first: 0x80000000ABCD gives 80 00 00 00
    // AB CD.
    for (std::size_t k = 0; k < 6; ++k)
        r[affec_rec::key2_serial + k] = static_cast<std::uint8_t>(serial2 >> (8 * (5 - k)));
    r[affec_rec::key2_type] = type2;
    return r;
}

class LockLines : public PresentTest {
protected:
    void SetUp() override {
        // Lock 4 fills its appellation, secteur and code to their full 16, 8 and 6 bytes with no
        // terminator, so each field must be read only within its width.
        std::vector<std::uint8_t> unterminated = lock(0x00000077, "", 0x00, "", "", 0, 0, 0);
        std::fill_n(unterminated.begin() + ser_rec::appellation, 16, 'Z');
        std::fill_n(unterminated.begin() + ser_rec::secteur, 8, 'S');
        std::fill_n(unterminated.begin() + ser_rec::code, 6, 'C');
        // Lock values carry the model in the top nibble and the number below it: 0x20000000 + 123
        // shows as Warden2 123, 1 + 42 as Warden 43, and 0x30000000 + 9 as Wdn_lx2 9. Persons 0, 1
        // and 2 are linked to lock 0 unmarked, withdrawn and as master couple.
        build_database({person_record("P0", 1), person_record("P1", 2), person_record("P2", 3)},
                       {lock(0x20000000u + 123, "PORTE NORD", 0x12, "BAT A", "12345", 7, 3, 2013),
                        lock(0x00000001u + 42, "CAVE", 0x00, "S", "C", 7, 3, 2013),
                        lock(0x30000000u + 9, "GRILLE", 0x22, "", "", 0, 0, 0),
                        lock(0x20000000u + 10, "PORTAIL", 0x02, "", "", 1, 12, 2014), unterminated},
                       {{0, 0}, {1 | F, 0}, {2 | F, 0 | F}});
    }
};

TEST_F(LockLines, EveryColumnWithItsStops) {
    struct Case {
        std::uint16_t lock;
        std::uint16_t person;
        std::uint16_t flags;
        std::string line;
        Stops stops;
    };
    // With 0xFF, the mark column shows * for a plain link, ** for the master couple and nothing
    // for a withdrawn person. Model byte 0x12 shows 80 clefs, and 0x22 or 0x02 shows 320 clefs. A
    // zero transfer date shows Non in 16 characters instead of a 12-character date, and model byte
    // 0 drops option and date, their stops repeating the last one.
    const Case cases[] = {
        {0,
         0,
         0xFF,
         std::string("  ") + "       PORTE NORD " + "  *  " + "     123 " + "Warden2  " +
             "    BAT A " + "  12345 " + "  80  clefs " + " 07 03 2013 ",
         {0, 20, 25, 34, 43, 53, 61, 73, 85, 85}},
        {0,
         1,
         0xFF,
         std::string("  ") + "       PORTE NORD " + "     " + "     123 " + "Warden2  " +
             "    BAT A " + "  12345 " + "  80  clefs " + " 07 03 2013 ",
         {0, 20, 25, 34, 43, 53, 61, 73, 85, 85}},
        {0,
         2,
         0xFF,
         std::string("  ") + "       PORTE NORD " + " **  " + "     123 " + "Warden2  " +
             "    BAT A " + "  12345 " + "  80  clefs " + " 07 03 2013 ",
         {0, 20, 25, 34, 43, 53, 61, 73, 85, 85}},
        // A person with no link to the lock.
        {1,
         0,
         0xFF,
         std::string("  ") + "             CAVE " + "     " + "      43 " + "Warden   " +
             "        S " + "      C ",
         {0, 20, 25, 34, 43, 53, 61, 61, 61, 61}},
        // Model 0: neither option nor date, the stops all the same.
        {1,
         0,
         0x7F,
         std::string("  ") + "             CAVE " + "      43 " + "Warden   " + "        S " +
             "      C ",
         {0, 20, 29, 38, 48, 56, 56, 56, 56}},
        {2,
         0,
         0x7F,
         std::string("  ") + "           GRILLE " + "       9 " + "Wdn_lx2  " + "          " +
             "        " + "  320 clefs " + "     Non        ",
         {0, 20, 29, 38, 48, 56, 68, 84, 84}},
        {3,
         0,
         0x7F,
         std::string("  ") + "          PORTAIL " + "      10 " + "Warden2  " + "          " +
             "        " + "  320 clefs " + " 01 12 2014 ",
         {0, 20, 29, 38, 48, 56, 68, 80, 80}},
        // The caption of the read-back lists.
        {0,
         0,
         0x27,
         std::string("  ") + "       PORTE NORD " + "     123 " + "Warden2  " + "  80  clefs ",
         {0, 20, 29, 38, 50, 50, 50}},
        // Text fields that fill their width without a terminator.
        {4,
         0,
         0x1B,
         std::string("  ") + " ZZZZZZZZZZZZZZZZ " + "     119 " + "Warden   " + " SSSSSSSS " +
             " CCCCCC ",
         {0, 20, 29, 38, 48, 56, 56, 56, 56}},
    };
    for (const Case& c : cases) {
        // The old text must be replaced, not appended to.
        std::string text = "old";
        std::uint8_t stops[16];
        std::fill_n(stops, 16, 0xEE);
        EXPECT_EQ(print_appel_ser(text, stops, c.lock, c.flags, c.person), 1);
        EXPECT_EQ(text, c.line) << c.lock << " " << std::hex << c.flags;
        EXPECT_EQ(stops_of(stops, c.stops.size()), c.stops) << c.lock << " " << std::hex << c.flags;
        // The entry just past the expected stops must still hold the 0xEE fill.
        EXPECT_EQ(stops[c.stops.size()], 0xEE) << "one stop too many";
    }
    std::string text;
    // A null stop array is accepted.
    print_appel_ser(text, nullptr, 0, 0xFF, 0);
    EXPECT_EQ(text.size(), 89u - 4u);  // the date of a transfer is 12 characters, "Non" 16
}

TEST_F(LockLines, PastTheLastLockNothingIsWritten) {
    std::string text = "kept";
    std::uint8_t stops[4] = {9, 9, 9, 9};
    // Index 5 is one past the five locks: the result is 0 and the text is untouched, yet stops[0]
    // is still set to 0.
    EXPECT_EQ(print_appel_ser(text, stops, 5, 0xFF, 0), 0);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(stops_of(stops, 4), (Stops{0, 9, 9, 9}));
}

class PersonLines : public PresentTest {
protected:
    void SetUp() override {
        auto holder =
            person("DUPONT JEAN", "M123", "G1", 0x000012345678, 0x01, 0x80000000ABCD, 0x73);
        auto pair = person("MARTIN", "", "", 0x0102030405A6, 0x70, 0x0102030405A7, 0x70);
        // Key numbers equal to lock 0's value make this person's image entry end in 0x0F, and
        // LEGRAND's in 0xFF with both keys set.
        put_u32(pair.data() + affec_rec::key1_number, 0x20000000u + 123);
        auto both = person_record("LEGRAND", 0x111111111111, 0x73);
        put_u32(both.data() + affec_rec::key1_number, 0x20000000u + 123);
        put_u32(both.data() + affec_rec::key2_number, 0x20000000u + 123);
        auto unterminated = person_record("", 0xFFFFFFFFFFFF, 0x00);
        std::fill_n(unterminated.begin() + affec_rec::name, 16, 'N');
        std::fill_n(unterminated.begin() + affec_rec::matricule, 8, 'M');
        std::fill_n(unterminated.begin() + affec_rec::groupe, 8, 'G');
        // Links: persons 0, 1 and 2 to lock 0 unmarked, 3 as master couple, 4 withdrawn, and
        // person 0 also to lock 1.
        build_database(
            {holder, pair, both, unterminated, person_record("RETIRE", 5)},
            {lock_record(0x20000000u + 123, "PORTE NORD"), lock_record(0x20000000u + 124, "CAVE")},
            {{0, 0}, {1, 0}, {2, 0}, {3 | F, 0 | F}, {4 | F, 0}, {0, 1}});
    }
};

TEST_F(PersonLines, EveryColumnWithItsStops) {
    struct Case {
        std::uint16_t person;
        std::uint16_t flags;
        std::string line;
        Stops stops;
    };
    const std::string dupont = " DUPONT JEAN      ";
    const std::string keys = std::string("   A01 000012345678") + "   Tit 80000000ABCD";
    // 0x1F leaves out the mark column that 0x3F adds. 0x20 shows only the name and mark, and 0x08
    // only the name and both keys; the name column appears in each case here.
    const Case cases[] = {
        {0,
         0x3F,
         dupont + "  * " + "      M123 " + "       G1 " + keys,
         {0, 18, 22, 33, 43, 50, 63, 69, 82}},
        {0, 0x1F, dupont + "      M123 " + "       G1 " + keys, {0, 18, 29, 39, 46, 59, 65, 78}},
        {0, 0x20, dupont + "  * ", {0, 18, 22}},
        {1,
         0x08,
         std::string(" MARTIN           ") + "   Prg 0102030405A6" + "   Prg 0102030405A7",
         {0, 18, 25, 38, 44, 57}},
        {3,
         0x3F,
         std::string(" NNNNNNNNNNNNNNNN ") + " ** " + "  MMMMMMMM " + " GGGGGGGG " +
             "   ??? FFFFFFFFFFFF" + "   ??? FFFFFFFFFFFF",
         {0, 18, 22, 33, 43, 50, 63, 69, 82}},
        {4,
         0x26,
         std::string(" RETIRE           ") + "    " + "           " + "          ",
         {0, 18, 22, 33, 43}},
    };
    for (const Case& c : cases) {
        std::string text = "old";
        std::uint8_t stops[16];
        std::fill_n(stops, 16, 0xEE);
        EXPECT_EQ(print_affec(text, stops, c.person, c.flags, 0), 1);
        EXPECT_EQ(text, c.line) << c.person << " " << std::hex << c.flags;
        EXPECT_EQ(stops_of(stops, c.stops.size()), c.stops)
            << c.person << " " << std::hex << c.flags;
        EXPECT_EQ(stops[c.stops.size()], 0xEE) << "one stop too many";
    }
}

TEST_F(PersonLines, TodayAfterTheColumns) {
    install_clock(fixed_clock);
    std::string text;
    // Flag 0x8000 adds today's date after the chosen columns and also leaves that date in date_o.
    EXPECT_EQ(print_affec(text, nullptr, 2, 0x8000, 0), 1);
    EXPECT_EQ(text, " LEGRAND           07 03 2013 ");
    EXPECT_EQ(date_o.day, 7);
}

TEST_F(PersonLines, TheChangeLogLineIsTheLineOfNameKeysAndTodayWithItsMark) {
    install_clock(fixed_clock);
    for (std::uint16_t p = 0; p < 5; ++p) {
        std::string line;
        // The change-log line differs only in its first character, which carries the mark given to
        // evol_line.
        ASSERT_EQ(print_affec(line, nullptr, p, 0x8019, 0), 1);
        line[0] = '-';
        EXPECT_EQ(evol_line(affec(p), '-', fixed_clock()), line) << p;
    }
}

TEST_F(PersonLines, PastTheLastPerson) {
    std::string text = "kept";
    std::uint8_t stops[2] = {9, 9};
    // With or without flags, an index past the last person returns 0, keeps the text and still
    // zeroes stops[0].
    EXPECT_EQ(print_affec(text, stops, 5, 0x3F, 0), 0);
    EXPECT_EQ(print_affec(text, stops, 5, 0, 0), 0);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(stops[0], 0);
}

TEST_F(PersonLines, ImageEntriesOfActiveAuthorizationsOnly) {
    std::uint16_t lock = 0;
    // Flags 0 ask for the image entry of person p for the lock index held in lock; the text holds
    // raw bytes.
    const auto entry = [&lock](std::uint16_t p, int expected_result) {
        std::string text;
        EXPECT_EQ(print_affec(text, nullptr, p, 0, lock), expected_result) << p;
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    using B = std::vector<std::uint8_t>;
    // Each entry holds the first key's type and six serial bytes, then the second key's type and
    // six serial bytes, then a zero byte. The last byte is 0x00, 0x0F or 0xFF when neither key
    // number, only the first, or both equal the lock's value.
    EXPECT_EQ(entry(0, 1),
              (B{0x01, 0, 0, 0x12, 0x34, 0x56, 0x78, 0x73, 0x80, 0, 0, 0, 0xAB, 0xCD, 0, 0x00}));
    EXPECT_EQ(entry(1, 1), (B{0x70, 1, 2, 3, 4, 5, 0xA6, 0x70, 1, 2, 3, 4, 5, 0xA7, 0, 0x0F}));
    EXPECT_EQ(entry(2, 1), (B{0x73, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x73, 0x11, 0x11, 0x11,
                              0x11, 0x11, 0x11, 0, 0xFF}));
    // A refused entry returns -1 and is 16 zero bytes.
    EXPECT_EQ(entry(3, -1), B(16, 0));  // master couple
    EXPECT_EQ(entry(4, -1), B(16, 0));  // withdrawn
    lock = 1;
    EXPECT_EQ(entry(1, -1), B(16, 0));  // no link
    EXPECT_EQ(entry(0, 1)[15], 0x00);   // numbers compared with this lock's value
    lock = 7;                           // no such lock
    EXPECT_EQ(entry(0, -1), B(16, 0));
}

}  // namespace
}  // namespace warden::test
