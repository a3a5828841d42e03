// The simulated lock against its own memory map and block protocol, byte by byte.
#include <gtest/gtest.h>

#include <vector>

#include "keylink/crc8.h"
#include "sim/sim_lock.h"

namespace warden::test {
namespace {

using sim::lock_map::history;

// This is the lock number of the simulated locks; the memory key in SimLockKeys carries it at
// 160..163.
constexpr std::uint32_t lock_value = 0x2000'0123;
const sim::Serial prog_a{0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
const sim::Serial prog_b{0x20, 0x21, 0x22, 0x23, 0x24, 0x25};

std::vector<std::uint8_t> values(const std::vector<RxChar>& chars) {
    std::vector<std::uint8_t> v;
    for (const RxChar& c : chars)
        v.push_back(c.value);
    return v;
}

TEST(SimLockEvents, EventsFillTheRingThenWrapWithTheWrapBit) {
    // The ring is a two-byte header followed by three nine-byte records. The header holds the
    // address of the next record from the ring's base 0x400, with 0x80 set once the ring has
    // wrapped.
    std::vector<std::uint8_t> bytes(2 + 9 * 3, 0);
    const sim::EventRing ring{bytes, 0x400, 3};
    sim::record_event(ring, 0x1234, 0x73, {1, 2, 3, 4, 5, 0x86});
    // A record holds the minutes low byte first, then the event byte, then the six serial bytes.
    // The header moves to 0x040B, one record past 0x402.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 11),
              (std::vector<std::uint8_t>{0x04, 0x0B, 0x34, 0x12, 0x73, 1, 2, 3, 4, 5, 0x86}));
    sim::record_event(ring, 2, 1, {});
    sim::record_event(ring, 3, 2, {});
    EXPECT_EQ(bytes[0], 0x84);  // wrapped, back at the first slot
    EXPECT_EQ(bytes[1], 0x02);
    // The fourth event overwrites the first record, and the wrap bit stays set.
    sim::record_event(ring, 4, 0x20, {});
    EXPECT_EQ(bytes[2], 4);
    EXPECT_EQ(bytes[0], 0x84);
    EXPECT_EQ(bytes[1], 0x0B);
}

class SimLockLink : public ::testing::Test {
protected:
    SimLockLink() : lock(lock_value) { lock.set_prog_pair(prog_a, prog_b); }

    // The bytes sent through the box, and what the lock answered.
    std::vector<std::uint8_t> send(const std::vector<std::uint8_t>& bytes) {
        std::vector<RxChar> out;
        for (const std::uint8_t b : bytes)
            lock.receive(b, out);
        return values(out);
    }

    void open() {
        // The lock announces itself only once the PROG key is presented, and the announcement ends
        // with the same 0x02 the answers below end with.
        lock.connect();
        auto prog = sim::SimKey::kind_key(0, 0, prog_a);
        ASSERT_EQ(lock.present(*prog), sim::Presented::announced);
        std::vector<RxChar> out;
        lock.idle(out);
        EXPECT_EQ(values(out),
                  (std::vector<std::uint8_t>{0x01, 0x23, 0x01, 0x00, 0x20, 0x00, 0x00, 0x02}));
    }

    static std::vector<std::uint8_t> with_crc(std::vector<std::uint8_t> bytes) {
        bytes.push_back(crc8(bytes));
        return bytes;
    }

    sim::SimLock lock;
};

TEST_F(SimLockLink, NothingIsAnnouncedBeforeThePROGKeyIsPresented) {
    lock.connect();
    std::vector<RxChar> out;
    lock.idle(out);
    EXPECT_TRUE(out.empty());
    auto other = sim::SimKey::kind_key(0, 0, {9, 9, 9, 9, 9, 9});
    // A key other than the PROG key is refused and leaves the lock silent.
    EXPECT_EQ(lock.present(*other), sim::Presented::refused);
    lock.idle(out);
    EXPECT_TRUE(out.empty());
}

TEST_F(SimLockLink, AReadAnswersAByteTheDataAndTheirCrcThenReady) {
    open();
    const std::vector<std::uint8_t> answer = send(with_crc({0x84, 0x00, 0x00}));
    const std::vector<std::uint8_t> data{0x09, 0x00, 0x08, 0x00};
    ASSERT_EQ(answer.size(), 1u + 4 + 1 + 1);
    EXPECT_EQ(std::vector<std::uint8_t>(answer.begin() + 1, answer.begin() + 5), data);
    EXPECT_EQ(answer[5], crc8(data));
    EXPECT_EQ(answer[6], 0x02);
}

TEST_F(SimLockLink, AnImageWrittenBetweenCommandsOneAndThreeIsKeptInTheLockLayout) {
    open();
    // A command block is answered with the crc of the block, then 0x02.
    EXPECT_EQ(send(with_crc({0x00, 0x00, 0x01})),
              (std::vector<std::uint8_t>{crc8(std::vector<std::uint8_t>{0, 0, 1}), 0x02}));
    // Image slot 0 of type ACCES (map byte 164 = 0x40), serial byte plane 0 at 328.
    std::vector<std::uint8_t> map{0x01, 0x00, 0xA4, 0x40};
    const std::vector<std::uint8_t> map_answer = send(with_crc(map));
    EXPECT_EQ(map_answer[0], crc8(map));
    for (int p = 0; p < 6; ++p) {
        // Plane p of slot 0, at 328 + 644 p, gets 0xA0 + p, so the kept serial reads A0..A5.
        const int a = 328 + 644 * p;
        send(with_crc({0x01, static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a),
                       static_cast<std::uint8_t>(0xA0 + p)}));
    }
    EXPECT_EQ(lock.slot_state(4), 0);  // nothing kept before command 3
    send(with_crc({0x00, 0x00, 0x03}));
    // Image slot 0 lands in the lock's slot 4, with its map value 1 and the type byte 0x40 at
    // memory[4].
    EXPECT_EQ(lock.slot_state(4), 1);
    EXPECT_EQ(lock.serial(4), (sim::Serial{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5}));
    EXPECT_EQ(lock.memory[4], 0x40);
    EXPECT_EQ(lock.commands, (std::vector<std::uint16_t>{1, 3}));
    // Command 0 ends the connection: no 0x02 after its check byte.
    EXPECT_EQ(send(with_crc({0x00, 0x00, 0x00})).size(), 1u);
    EXPECT_TRUE(send(with_crc({0x84, 0x00, 0x00})).empty());
}

TEST_F(SimLockLink, ABlockWithAWrongCheckByteIsAnsweredWithTheInverseAndDropped) {
    open();
    send(with_crc({0x00, 0x00, 0x01}));
    std::vector<std::uint8_t> block{0x01, 0x00, 0xA4, 0xC0};
    const std::uint8_t crc = crc8(block);
    // Flipping the low bit of the check byte makes the lock answer the inverse of the crc it
    // computed. It keeps nothing, so slot 4 stays empty after command 3.
    block.push_back(static_cast<std::uint8_t>(crc ^ 0x01));
    EXPECT_EQ(send(block), (std::vector<std::uint8_t>{static_cast<std::uint8_t>(~crc), 0x02}));
    send(with_crc({0x00, 0x00, 0x03}));
    EXPECT_EQ(lock.slot_state(4), 0);
    EXPECT_EQ(lock.bad_blocks, 1);
}

TEST_F(SimLockLink, FaultsWrongCheckBytesThenSilence) {
    open();
    lock.faults.bad_check_bytes = 1;
    lock.faults.silent_after_blocks = 2;
    // With one bad check byte and silence after two blocks, the first answer is inverted, the
    // second lacks the 0x02 and the third is empty.
    const std::vector<std::uint8_t> cmd{0x00, 0x00, 0x02};
    EXPECT_EQ(send(with_crc(cmd)),
              (std::vector<std::uint8_t>{static_cast<std::uint8_t>(~crc8(cmd)), 0x02}));
    EXPECT_EQ(send(with_crc(cmd)), (std::vector<std::uint8_t>{crc8(cmd)}));
    EXPECT_TRUE(send(with_crc(cmd)).empty());
}

TEST(SimLockKeys, AMemoryKeyOfTheLockIsTakenInOnlyWithItsChecksum) {
    sim::SimLock lock(lock_value);
    sim::SimKey key(0x0C, {1, 1, 1, 1, 1, 1});
    key.memory[160] = 0x20;
    key.memory[161] = 0x00;
    key.memory[162] = 0x01;
    key.memory[163] = 0x23;
    // This sets map value 2 for slot 0, and plane 5 of slot 0 is at 328 + 644 x 5 = 3548.
    key.memory[164] = 0x80;   // slot 0 holder type
    key.memory[3548] = 0x85;  // top serial byte with the holder flag
    // The sum 0x80 + 0x85 = 0x105 leaves 0x05 once cast to a byte; adding 1 makes the check fail.
    key.memory[4188] = static_cast<std::uint8_t>(0x80 + 0x85 + 1);  // one off the sum
    EXPECT_EQ(lock.present(key), sim::Presented::refused_image);
    key.memory[4188] = static_cast<std::uint8_t>(0x80 + 0x85);
    lock.faults.key_pulled_after_bytes = 100;
    EXPECT_EQ(lock.present(key), sim::Presented::refused_image);
    // The pulled-key fault spoils only one presentation, so the third is taken in. Slot 4's top
    // serial byte reads 0x05, without the 0x80 the key carried.
    EXPECT_EQ(lock.present(key), sim::Presented::programmed);
    EXPECT_EQ(lock.slot_state(4), 2);
    EXPECT_EQ(lock.serial(4)[5], 0x05);
    // Each presentation is an event; the programming adds the erase and programming events.
    const int position = ((lock.memory[history] & 0x7F) << 8 | lock.memory[history + 1]) - 0x1060;
    EXPECT_EQ(position, 2 + 9 * 5);
    EXPECT_EQ(lock.memory[history + 2 + 9 * 3 + 2], sim::event_erased);
    EXPECT_EQ(lock.memory[history + 2 + 9 * 4 + 2], sim::event_programmed);
}

TEST(SimLockKeys, AKeyOfTheLockOpensAndAnUnknownOneIsRecordedRefused) {
    sim::SimLock lock(lock_value);
    lock.set_master_pair({5, 5, 5, 5, 5, 5}, {6, 6, 6, 6, 6, 6}, 0x01);
    lock.minutes = 77;
    sim::SimKey master(0x01, {5, 5, 5, 5, 5, 5});
    sim::SimKey stranger(0x01, {7, 5, 5, 5, 5, 5});
    EXPECT_EQ(lock.present(master), sim::Presented::opened);
    EXPECT_EQ(lock.present(stranger), sim::Presented::refused);
    const std::uint8_t* first = lock.memory.data() + history + 2;
    // Each record holds minutes 77 low byte first, the event byte, then the serial. The refused
    // key's event byte differs from the opened one's by 0x80.
    EXPECT_EQ(
        std::vector<std::uint8_t>(first, first + 18),
        (std::vector<std::uint8_t>{77, 0, 0x01, 5, 5, 5, 5, 5, 5, 77, 0, 0x81, 7, 5, 5, 5, 5, 5}));
}

}  // namespace
}  // namespace warden::test
