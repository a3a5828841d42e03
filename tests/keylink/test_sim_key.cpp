// The simulated memory key against the 1-Wire datasheets, byte by byte on the contact.
#include <gtest/gtest.h>

#include <vector>

#include "sim/sim_bus.h"

namespace warden::test {
namespace {

class SimKeyOnBus : public ::testing::Test {
protected:
    void SetUp() override {
        // A family 0x0C key with serial 1..6 on a fresh bus. dialogue expects a presence on every
        // reset.
        key = std::make_shared<sim::SimKey>(0x0C, std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 6});
        bus.place(key);
    }

    // A reset, then the bytes sent; returns what was on the line for each.
    std::vector<std::uint8_t> dialogue(const std::vector<std::uint8_t>& sent) {
        EXPECT_TRUE(bus.reset());
        std::vector<std::uint8_t> line;
        for (const std::uint8_t b : sent)
            line.push_back(bus.touch(b));
        return line;
    }

    sim::SimBus bus;
    std::shared_ptr<sim::SimKey> key;
};

TEST_F(SimKeyOnBus, ReadScratchpadRunsToTheEndOfTheScratchpadThenReadsOnes) {
    // Skip ROM, then write scratchpad to target 0x011C with two data bytes. Reading back gives the
    // target, a status byte, the two bytes, the rest of the scratchpad as zeros, and all ones past
    // its end.
    dialogue({0xCC, 0x0F, 0x1C, 0x01, 0x11, 0x22});
    std::vector<std::uint8_t> read(2 + 3 + 4 + 2, 0xFF);
    read[0] = 0xCC;
    read[1] = 0xAA;
    const std::vector<std::uint8_t> line = dialogue(read);
    EXPECT_EQ(std::vector<std::uint8_t>(line.begin() + 2, line.end()),
              (std::vector<std::uint8_t>{0x1C, 0x01, 0x1D, 0x11, 0x22, 0x00, 0x00, 0xFF, 0xFF}));
}

TEST_F(SimKeyOnBus, ReadMemoryLoadsTheTargetAddressAndLeavesTheStatus) {
    dialogue({0xCC, 0x0F, 0x05, 0x00, 0x33});
    // A read memory at 0x1234 replaces the target address, but the status byte from the earlier
    // write, 0x05, stays.
    dialogue({0xCC, 0xF0, 0x34, 0x12, 0xFF});
    const std::vector<std::uint8_t> line = dialogue({0xCC, 0xAA, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(std::vector<std::uint8_t>(line.begin() + 2, line.end()),
              (std::vector<std::uint8_t>{0x34, 0x12, 0x05}));
}

TEST_F(SimKeyOnBus, AfterACopyTheKeyHoldsTheLineLowUntilTheNextReset) {
    dialogue({0xCC, 0x0F, 0x40, 0x00, 0x77});
    // After a copy scratchpad to 0x40 the line reads zero on every following byte until a reset.
    // The byte is then in memory, and the status byte read next is 0x80.
    const std::vector<std::uint8_t> line = dialogue({0xCC, 0x55, 0x40, 0x00, 0x00, 0xFF, 0xFF});
    EXPECT_EQ(line[5], 0x00);
    EXPECT_EQ(line[6], 0x00);
    EXPECT_EQ(key->memory[0x40], 0x77);
    EXPECT_EQ(dialogue({0xCC, 0xAA, 0xFF, 0xFF, 0xFF})[4], 0x80);
}

}  // namespace
}  // namespace warden::test
