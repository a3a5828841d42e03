#include <gtest/gtest.h>

#include <vector>

#include "db/records.h"
#include "db_fixtures.h"
#include "keylink/key_memory.h"
#include "present/config_lines.h"
#include "present/readback.h"
#include "present_fixture.h"

namespace warden::test {
namespace {

// One configuration form as the lock lays it out: slots, serial planes after byte D, slot map.
struct Form {
    // marker is header byte 0, which picks between the full-size and bank layouts.
    std::uint8_t marker;
    std::uint32_t lock;
    // slots is the slot count, identities the offset just before the six serial planes, and map
    // the offset of the slot map.
    std::size_t slots, identities, map;
    // bits is the width of a slot's state in the map: 2 for the full-size form, 1 for the banks.
    unsigned bits;
};
// The two bank forms differ by lock number 5 or 1234 and the slot count and plane offset the tests
// pair with it.
constexpr Form full_size{9, 1234, 644, 323, 4, 2};
constexpr Form bank_1024{1, 5, 128, 33, 3, 1};
constexpr Form bank_1027{1, 1234, 164, 42, 3, 1};

class ConfigLines : public PresentTest {
protected:
    // The family byte, 0x0B by default, is what role texts show as "(0B)".
    void use(const Form& f, std::uint8_t family = 0x0B) {
        form = f;
        config_ser[0] = f.marker;
        config_ser[2] = family;
        nbr_ser = f.lock;
    }

    // Puts a key in a slot: its serial (most significant byte first, holder bit included) and,
    // from slot 4 on, its state in the slot map.
    void slot(std::size_t s, std::uint64_t serial, std::uint8_t state) {
        // Byte k of the serial, counted from the least significant, goes to plane 5 - k at column
        // s; for slot 4 and serial 0x8000000000A4, plane 0 gets 0x80 and plane 5 gets 0xA4.
        for (std::size_t k = 0; k < 6; ++k)
            ram[form.identities + 1 + (5 - k) * form.slots + s] =
                static_cast<std::uint8_t>(serial >> (8 * (5 - k)));
        // Slots 0 to 3 have no map entry: they are the fixed pairs.
        if (s < 4) return;
        const std::size_t i = s - 4;
        if (form.bits == 2) {
            // Four slots share a map byte, the first in the top two bits: slot 4 is byte 0 with
            // shift 6, slot 9 (i = 5) is byte 1 with shift 4.
            const unsigned shift = 6 - 2 * (i % 4);
            ram[form.map + i / 4] = static_cast<std::uint8_t>(
                (ram[form.map + i / 4] & ~(3u << shift)) | (state << shift));
        } else if (state) {
            // The one-bit map only sets bits, since ram starts cleared; any non-zero state counts
            // as used.
            ram[form.map + i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
        }
    }

    std::vector<std::string> lines(std::vector<std::vector<int>>* all_stops = nullptr) {
        std::vector<std::string> out;
        // The cap of 400 calls ends the loop even if print_config never returns 0.
        for (std::uint16_t n = 0; n < 400; ++n) {
            std::string text;
            std::uint8_t stops[8];
            // 0xEE marks stops[6] so the check below catches a seventh stop written.
            std::fill_n(stops, 8, 0xEE);
            if (!print_config(text, stops, n, ram, current_readback())) break;
            EXPECT_EQ(stops[6], 0xEE);
            out.push_back(text);
            if (all_stops) all_stops->push_back(std::vector<int>(stops, stops + 6));
        }
        return out;
    }

    Form form = full_size;
};

const std::string blank_name(18, ' ');

TEST_F(ConfigLines, FullSizeConfiguration) {
    build_database({person_record("DURAND", 0x0000000000A4), person_record("SEUL", 0x00000000B0B0),
                    person_record("PAIRE", 0x0000000000C8)},
                   {}, {});
    // The pair's second key, held by the same person as key 2.
    affec(0)[affec_rec::key2_serial + 5] = 0xA5;
    use(full_size);
    slot(0, 0x00000000AAAA, 0);
    slot(1, 0x00000000AAAB, 0);
    slot(2, 0x00000000BBBA, 0);
    slot(3, 0x00000000BBBB, 0);
    slot(4, 0x8000000000A4, 2);  // holder bit set: "TITUL"
    slot(5, 0x0000000000A5, 1);
    slot(8, 0x00000000B0B0, 3);  // held, its partner not
    slot(9, 0x00000000B0B1, 3);
    slot(10, 0x0000000000C7, 1);  // not held, its partner held
    slot(11, 0x0000000000C8, 1);
    // Slot 643 is used but has no slot after it, so it gives no line: five lines are expected.
    slot(643, 0x000000000643, 1);  // a pair cannot start at the last slot
    // A copy of ram taken before printing, compared afterwards to show print_config never wrote
    // into it.
    const std::vector<std::uint8_t> before(ram, ram + ram_size);

    std::vector<std::vector<int>> stops;
    const auto shown = lines(&stops);
    const std::vector<std::string> expected = {
        blank_name + " 00000000AAAA  " + "PROG        " + " 00000000AAAB  " + "PROG        ",
        blank_name + " 00000000BBBA  " + "Ma\xEEtre (0B) " + " 00000000BBBB  " + "Ma\xEEtre (0B) ",
        " DURAND           " + std::string(" 0000000000A4  ") + "TITUL       " + " 0000000000A5  " +
            "ACCES       ",
        " Une clef sur 2   " + std::string(" 00000000B0B0  ") + "ACCES  (0B) " + " 00000000B0B1  " +
            "ACCES  (0B) ",
        blank_name + " 0000000000C7  " + "ACCES       " + " 0000000000C8  " + "ACCES       ",
    };
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(shown[i], expected[i]) << i;
        // Every line has the same stops: an 18-character name, a 15-character serial and
        // 12-character role, then the second serial and role, ending at 72.
        EXPECT_EQ(stops[i], (std::vector<int>{0, 18, 33, 45, 60, 72})) << i;
    }
    EXPECT_EQ(std::vector<std::uint8_t>(ram, ram + ram_size), before) << "the image is read only";
    EXPECT_EQ(lines(), shown) << "a second pass shows the same lines";
}

TEST_F(ConfigLines, SecondKeyKeepsItsOwnSlotState) {
    build_database({}, {}, {});
    use(full_size);
    // State 2 with the holder bit clear reads "ACCES(T)"; the same state with the bit set reads
    // "TITUL".
    slot(4, 0x0000000000A4, 2);  // holder bit clear: "ACCES(T)"
    slot(5, 0x8000000000A5, 2);
    slot(6, 0x0000000000A6, 1);
    slot(7, 0x0000000000A7, 0);  // a pair takes the slot after its first key, used or not
    const auto shown = lines();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[2],
              blank_name + " 0000000000A4  " + "ACCES(T)    " + " 0000000000A5  " + "ACCES(T)    ");
    // Slot 7 has state 0, so its role column is empty, yet its serial is printed because it is the
    // second key of the pair starting at slot 6.
    EXPECT_EQ(shown[3], blank_name + " 0000000000A6  " + "ACCES       " + " 0000000000A7  ");
}

// In both bank forms the master pair reads "(01)" although the family byte is 0x0B, and pairs may
// start at odd slots such as 13 or end at the last slot.
TEST_F(ConfigLines, BankConfigurations) {
    for (const Form& f : {bank_1024, bank_1027}) {
        // ram is cleared for each form because the two layouts put planes and map at different
        // offsets.
        std::memset(ram, 0, ram_size);
        build_database({}, {}, {});
        use(f);
        slot(2, 0x00000000BBBA, 0);
        slot(3, 0x00000000BBBB, 0);
        slot(4 + 9, 0x000000000013, 1);
        slot(4 + 10, 0x000000000014, 1);
        slot(f.slots - 2, 0x000000000098, 1);
        slot(f.slots - 1, 0x000000000099, 1);
        const auto shown = lines();
        ASSERT_EQ(shown.size(), 4u) << f.slots;
        EXPECT_EQ(shown[1], blank_name + " 00000000BBBA  " + "Ma\xEEtre (01) " + " 00000000BBBB  " +
                                "Ma\xEEtre (01) ");
        EXPECT_EQ(shown[2], blank_name + " 000000000013  " + "ACCES       " + " 000000000014  " +
                                "ACCES       ");
        EXPECT_EQ(shown[3], blank_name + " 000000000098  " + "ACCES       " + " 000000000099  " +
                                "ACCES       ");
    }
}

TEST_F(ConfigLines, MasterPairNamesTheFamilyOnlyInTheFullSizeRecord) {
    build_database({}, {}, {});
    for (const auto& [marker, text] :
         {std::pair<std::uint8_t, std::string>{9, "Ma\xEEtre (0B) "}, {8, "Ma\xEEtre (01) "}}) {
        std::string line;
        config_ser[0] = marker;
        config_ser[2] = 0x0B;
        nbr_ser = 1234;
        ASSERT_EQ(print_config(line, nullptr, 1, ram, current_readback()), 1);
        EXPECT_EQ(line.substr(33, 12), text);
        EXPECT_EQ(line.substr(60, 12), text);
    }
}

// de_format appends to the text it gets, which the ">" prefix shows. Only the top bit of the
// holder byte counts: 0x80 reads TITUL, 0x7F reads ACCES(T). Position 3 with state 1 is a master
// slot, and state 0 adds nothing.
TEST_F(ConfigLines, RoleTexts) {
    readback_context rb;
    rb.header[0] = 9;
    rb.header[2] = 0x3C;
    const struct {
        std::uint8_t state;
        std::uint16_t position;
        std::uint8_t holder;
        std::string text;
    } cases[] = {
        {0, 5, 0, ""},
        {1, 5, 0, "ACCES       "},
        {1, 3, 0, "Ma\xEEtre (3C) "},
        {2, 5, 0x80, "TITUL       "},
        {2, 5, 0x7F, "ACCES(T)    "},
        {3, 5, 0, "ACCES  (3C) "},
        {4, 1, 0, "PROG        "},
    };
    for (const auto& c : cases) {
        std::string text = ">";
        de_format(text, c.state, c.position, c.holder, rb);
        EXPECT_EQ(text, ">" + c.text) << int(c.state);
    }
}

// Even with every slot empty the fixed slots 0 to 3 still give two lines.
TEST_F(ConfigLines, AnEmptyConfigurationStillHasItsTwoFixedPairs) {
    build_database({}, {}, {});
    use(bank_1027);
    EXPECT_EQ(lines().size(), 2u);
}

TEST_F(ConfigLines, AnImageShorterThanItsLayoutHasNoPairs) {
    build_database({}, {}, {});
    readback_context rb;
    rb.header[0] = 9;
    rb.lock = 1234;
    std::vector<std::uint8_t> image(config_image_size(config_layout_of(rb)), 0);
    std::string text;
    EXPECT_EQ(print_config(text, nullptr, 0, image, rb), 1);
    image.pop_back();
    EXPECT_EQ(print_config(text, nullptr, 0, image, rb), 0);
}

}  // namespace
}  // namespace warden::test
