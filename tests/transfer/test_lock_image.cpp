/*
 * Tests that build a lock image from the database and check it. gen_ram_config fills an 8192-byte
 * array from the links of one lock and returns how many persons were left out; verif_image refuses
 * a lock with too many, and image_checksum sums the result. The image holds the lock number
 * big-endian at 160..163 and a type map from 164 with two bits per slot, slot 0 in the top bits.
 * It also holds six planes of 640 slots at 328 + 644 p, plane p holding serial byte p counted from
 * the low end. Each person takes a pair of slots, so 320 persons fill the 640.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "db/records.h"
#include "db_fixtures.h"
#include "scripted_operator.h"
#include "transfer/lock_image.h"

namespace warden::test {
namespace {

// The flag is ORed into the person or lock index of a link; as the tests below show, flagged links
// give the lock no slots.
constexpr std::uint16_t F = lien_rec::flag;
using Bytes = std::vector<std::uint8_t>;

// The six plane bytes of a slot, plane 0 first.
Bytes planes_of(const std::array<std::uint8_t, 8192>& image, std::size_t slot) {
    Bytes out;
    for (std::size_t p = 0; p < 6; ++p)
        out.push_back(image[328 + 644 * p + slot]);
    return out;
}

class LockImage : public ::testing::Test {
protected:
    // 0xEE marks every byte the generation does not touch.
    LockImage() { image.fill(0xEE); }
    ~LockImage() override { reset_database(); }

    // Every byte of the first 5000 other than those listed is zero.
    void expect_zero_but(std::initializer_list<std::size_t> offsets) {
        for (std::size_t i = 0; i < lock_image::cleared; ++i) {
            if (std::find(offsets.begin(), offsets.end(), i) == offsets.end()) {
                ASSERT_EQ(image[i], 0) << i;
            }
        }
        EXPECT_EQ(image[lock_image::cleared], 0xEE);  // the rest of ram is left alone
    }

    std::array<std::uint8_t, 8192> image;
    ScriptedOperator op;
};

TEST_F(LockImage, ALockWithoutAuthorizedPersonsHoldsItsNumberOnly) {
    build_database({person_record("P", 1)}, {lock_record(0x20012345, "L")}, {{0 | F, 0}});
    EXPECT_EQ(gen_ram_config(image, 0), 0u);
    EXPECT_EQ(Bytes(image.begin() + 160, image.begin() + 164), (Bytes{0x20, 0x01, 0x23, 0x45}));
    expect_zero_but({160, 161, 162, 163});
}

TEST_F(LockImage, ASingleAccessKeyFillsBothSlotsOfItsPair) {
    build_database({person_record("P", 0x0A0B0C0D0E0F)}, {lock_record(0x20000001, "L")}, {{0, 0}});
    EXPECT_EQ(gen_ram_config(image, 0), 0u);
    // 0x50 is 01 01 in the top four bits, which is map value 1 for both slot 0 and slot 1.
    EXPECT_EQ(image[164], 0x50);
    for (std::size_t slot : {0, 1})
        EXPECT_EQ(planes_of(image, slot), (Bytes{0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A}));
    expect_zero_but(
        {160, 163, 164, 328, 329, 972, 973, 1616, 1617, 2260, 2261, 2904, 2905, 3548, 3549});
}

TEST_F(LockImage, AnEmptySecondKeyTakesMapValue3AndZeroSerial) {
    Bytes person = person_record("E", 0x010203040506);
    std::fill_n(person.begin() + affec_rec::key2_serial, 12, 0);
    build_database({person}, {lock_record(0x20000001, "L")}, {{0, 0}});
    EXPECT_EQ(gen_ram_config(image, 0), 0u);
    // 0x70 is 01 11: the first key keeps value 1 and the empty second key takes 3.
    EXPECT_EQ(image[164], 0x70);
    EXPECT_EQ(planes_of(image, 0), (Bytes{6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(planes_of(image, 1), Bytes(6, 0));
}

TEST_F(LockImage, MapValuesHolderMarkAndAnEmptySecondKey) {
    Bytes empty_second = person_record("E", 0x010203040506);
    std::fill_n(empty_second.begin() + affec_rec::key2_serial, 12, 0);
    // A holder key tied to this lock, then a holder key tied to another.
    Bytes holder = person_record("H", 0x0000000000AA, 0x73);
    put_u32(holder.data() + affec_rec::key1_number, 0x20000001);
    put_u32(holder.data() + affec_rec::key2_number, 0x20000002);
    Bytes other = person_record("O", 0x0000000000BB, 0x78);
    build_database({empty_second, person_record("W", 7), holder, person_record("M", 8), other},
                   {lock_record(0x20000001, "L")},
                   {{0, 0}, {1 | F, 0}, {2, 0}, {3 | F, 0 | F}, {4, 0}});
    EXPECT_EQ(gen_ram_config(image, 0), 0u);
    // Persons 0, 2 and 4 take slots 0-1, 2-3 and 4-5: withdrawn and master links take none.
    EXPECT_EQ(image[164], 0x7A);  // 1, 3 | 2, 2
    EXPECT_EQ(image[165], 0xF0);  // 3, 3
    EXPECT_EQ(image[166], 0x00);
    EXPECT_EQ(planes_of(image, 1), Bytes(6, 0));
    // The holder's key tied to this lock carries 0x80 in its top plane; its second key, tied to
    // lock 0x20000002, does not.
    EXPECT_EQ(planes_of(image, 2), (Bytes{0xAA, 0, 0, 0, 0, 0x80}));
    EXPECT_EQ(planes_of(image, 3), (Bytes{0xAA, 0, 0, 0, 0, 0x00}));
    EXPECT_EQ(planes_of(image, 4), (Bytes{0xBB, 0, 0, 0, 0, 0}));
    EXPECT_EQ(planes_of(image, 6), Bytes(6, 0));
}

TEST_F(LockImage, PersonsPastThe320thAreLeftOutAndNoPlaneSpills) {
    std::vector<Bytes> persons;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> links;
    for (int i = 0; i < 321; ++i) {
        // Person i has low serial byte i & 0xFF and 0xFF in the five others. So slot 639, the
        // last, belongs to person 319 and reads 0x3F in plane 0 and 0xFF elsewhere.
        persons.push_back(person_record("P" + std::to_string(i), 0xFFFFFFFFFF00 + (i & 0xFF)));
        links.emplace_back(i, 0);
    }
    build_database(persons, {lock_record(0x20000001, "L")}, links);
    EXPECT_EQ(gen_ram_config(image, 0), 1u);
    for (std::size_t p = 0; p < 6; ++p) {
        EXPECT_EQ(image[328 + 644 * p + 639], p == 0 ? 0x3F : 0xFF) << p;
        for (std::size_t s = 640; s < 644; ++s)
            EXPECT_EQ(image[328 + 644 * p + s], 0) << p << " " << s;
    }
    // The last map byte, 0x55, gives slots 636..639 value 1. Byte 324, just past the map, stays
    // zero.
    EXPECT_EQ(image[164 + 159], 0x55);
    EXPECT_EQ(image[164 + 160], 0);

    EXPECT_EQ(verif_image(nullptr, 0), 0);
    ASSERT_EQ(op.messages.size(), 1u);
    EXPECT_EQ(op.messages[0].text,
              std::string(" Programmation refusée : 321 personnes habilitées sur cette serrure "
                          "\r\n une serrure en reçoit 320 au plus "_cp.c_str()));
    EXPECT_EQ(op.messages[0].templ, tpl_info);

    // Withdrawing one brings the lock back within what an image holds.
    put_u16(lien(7), 7 | F);
    EXPECT_EQ(verif_image(nullptr, 0), 1);
    EXPECT_EQ(gen_ram_config(image, 0), 0u);
    EXPECT_EQ(op.messages.size(), 1u);
}

TEST_F(LockImage, ChecksumOfTheMapAndPlanes) {
    build_database({person_record("P", 0x0A0B0C0D0E0F)}, {lock_record(0x20000001, "L")}, {{0, 0}});
    gen_ram_config(image, 0);
    // 0x50 + twice the serial bytes, modulo 256; the lock number is not summed.
    const unsigned sum = 0x50 + 2 * (0x0A + 0x0B + 0x0C + 0x0D + 0x0E + 0x0F);
    EXPECT_EQ(image_checksum(image), sum % 256);
}

}  // namespace
}  // namespace warden::test
