/*
 * Checks the buffer form crc8 and the running crc_in kept by gen_crc_in, against a ROM image and
 * the standard check string.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "keylink/crc8.h"

namespace warden::test {
namespace {

TEST(Crc8, TheDatasheetRomChecksToZero) {
    const std::vector<std::uint8_t> rom{0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00, 0xA2};
    // crc8 of the first seven ROM bytes equals the eighth, so running all eight through gen_crc_in
    // from zero must end at zero.
    EXPECT_EQ(crc8(std::span(rom).first(7)), 0xA2);
    crc_in = 0;
    for (const std::uint8_t b : rom)
        gen_crc_in(b);
    EXPECT_EQ(crc_in, 0);
}

TEST(Crc8, MatchesTheStandardCheckValueAndCatchesOneWrongBit) {
    constexpr std::string_view digits = "123456789";
    const std::vector<std::uint8_t> bytes(digits.begin(), digits.end());
    EXPECT_EQ(crc8(bytes), 0xA1);  // CRC-8/MAXIM check value
    std::vector<std::uint8_t> rom{0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00, 0xA2};
    // Flipping a single bit of byte 3 is enough to make the eight-byte CRC non-zero.
    rom[3] ^= 0x10;
    EXPECT_NE(crc8(rom), 0);
}

}  // namespace
}  // namespace warden::test
