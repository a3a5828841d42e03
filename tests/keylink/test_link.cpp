// The 1-Wire primitives through the reader and through the box, against simulated hardware.
#include <vector>

#include "keylink/crc8.h"
#include "keylink/link.h"
#include "link_fixture.h"

namespace warden::test {
namespace {

using Primitives = OnLink;

// touchreset gives four codes: reset_no_key on an empty bus, reset_key with a key, reset_silent
// with a mute adapter, and reset_no_port once the port is reset. key_placed is true only after
// reset_key.
TEST_P(Primitives, ResetReportsTheKeyTheAdapterOrTheMissingPort) {
    EXPECT_EQ(touchreset(), reset_no_key);
    EXPECT_FALSE(key_placed());
    rig.place(0x01, serial_a);
    EXPECT_EQ(touchreset(), reset_key);
    EXPECT_TRUE(key_placed());
    rig.faults(1).mute = true;
    EXPECT_EQ(touchreset(), reset_silent);
    EXPECT_FALSE(key_placed());
    reset_com_port();
    EXPECT_EQ(touchreset(), reset_no_port);
    EXPECT_FALSE(key_placed());
}

TEST_P(Primitives, ASilentAdapterTimesOutOnTheLinksTicks) {
    rig.faults(1).mute = true;
    const double start = rig.clock.now_us;
    EXPECT_EQ(touchreset(), reset_silent);
    // The time spent is counted in the link's ticks so the bound holds at both link speeds.
    const double ticks = (rig.clock.now_us - start) / tick_us;
    // Reader: two ticks for the echo. Box: the set-up's two ticks, then five for the answer.
    const double least = GetParam() == link_reader ? 2 : 6;
    EXPECT_GE(ticks, least);
    EXPECT_LE(ticks, least + 2);
    // With the adapter silent, touchbyte reads all ones whatever byte is sent.
    EXPECT_EQ(touchbyte(0xFF), 0xFF);
    EXPECT_EQ(touchbyte(0x55), 0xFF);
}

TEST_P(Primitives, ReadsTheRomAndFollowsTheCrcOnTheReaderOnly) {
    const auto key = rig.place(0x0C, serial_a);
    ASSERT_EQ(touchreset(), reset_key);
    touchbyte(0x33);
    // crc_in is set to a marker value. The reader link feeds every byte into it, so the eight ROM
    // bytes taken from zero end at zero. The box leaves the marker as it was.
    crc_in = 0x5A;
    if (GetParam() == link_reader) crc_in = 0;
    std::vector<std::uint8_t> rom;
    for (int i = 0; i < 8; ++i)
        rom.push_back(touchbyte(0xFF));
    EXPECT_EQ(rom, std::vector<std::uint8_t>(key->rom.begin(), key->rom.end()));
    EXPECT_EQ(crc_in, GetParam() == link_reader ? 0 : 0x5A);
}

TEST_P(Primitives, WithNoKeyEveryByteReadsAllOnes) {
    ASSERT_EQ(touchreset(), reset_no_key);
    std::vector<std::uint8_t> bytes(100, 0xFF);
    // touchblock writes each answer in place of the byte sent, so with no key the buffer still
    // holds only all ones.
    touchblock(bytes);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(100, 0xFF));
}

TEST_P(Primitives, ALostAnswerReadsAllOnesAndTheNextByteIsRightAgain) {
    const auto key = rig.place(0x01, serial_a);
    ASSERT_EQ(touchreset(), reset_key);
    EXPECT_EQ(touchbyte(0x33), 0x33);
    // The last slot echo of the family byte through the reader, the family byte's answer
    // through the box.
    rig.faults(1).lose_answer_in = GetParam() == link_reader ? 8 : 1;
    EXPECT_EQ(touchbyte(0xFF), 0xFF);
    // Only the lost byte is spoiled: the next byte is rom[1], so the link kept its place in the
    // stream.
    EXPECT_EQ(touchbyte(0xFF), key->rom[1]);
}

WARDEN_ON_BOTH_LINKS(Primitives);

TEST(ReaderReset, AFramingErrorOnThePresenceEchoDropsOneMoreCharacter) {
    ScriptedOperator op;
    sim::SimRig rig;
    reset_com_port();
    // After a framing error on the presence echo the reader drops one more character, so the first
    // data byte read back is the family, 0x01.
    rig.plug_reader(1).presence_framing_error = true;
    ASSERT_EQ(com_init(nullptr, mode_key), link_reader);
    const auto key = rig.place(0x01, serial_a);
    ASSERT_EQ(touchreset(), reset_key);
    EXPECT_EQ(touchbyte(0x33), 0x33);
    EXPECT_EQ(touchbyte(0xFF), 0x01);  // the family, not the extra character
}

TEST(ReaderReset, UsesTheResetRateAndLeavesTheDataRate) {
    ScriptedOperator op;
    sim::SimRig rig;
    reset_com_port();
    rig.plug_reader(1);
    ASSERT_EQ(com_init(nullptr, mode_key), link_reader);
    // com_init set 9600 baud with two stop bits. After a reset the port is left at 115200 baud
    // with one stop bit.
    EXPECT_EQ(touchreset(), reset_no_key);
    EXPECT_EQ(idComDev->format().baud, 115200u);
    EXPECT_EQ(idComDev->format().stop_bits, 1);
}

}  // namespace
}  // namespace warden::test
