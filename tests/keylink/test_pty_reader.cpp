// The whole termios path, end to end: the simulated reader served on the far side of a
// pseudo-terminal, the program on the terminal side as on a serial port.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "keylink/com_port.h"
#include "keylink/key_memory.h"
#include "keylink/link.h"
#include "scripted_operator.h"
#include "sim/pty_bridge.h"
#include "sim/sim_reader.h"

namespace warden::test {
namespace {

TEST(ReaderOverPseudoTerminal, IdentifiesReadsAndWritesAKey) {
    ScriptedOperator op;
    sim::SimBus bus;
    sim::SimReader reader(bus);
    const auto key =
        std::make_shared<sim::SimKey>(0x0C, std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 6});
    for (std::size_t i = 0; i < key->memory.size(); ++i)
        key->memory[i] = static_cast<std::uint8_t>(0xFF - i);  // plenty of 0xFF to escape
    bus.place(key);
    sim::PtyBridge bridge(reader);
    ASSERT_FALSE(bridge.path().empty());
    setenv("WARDEN_COM1", bridge.path().c_str(), 1);
    reset_com_port();
    reset_key_memory();

    ASSERT_EQ(com_init(nullptr, mode_key), link_reader);
    ASSERT_EQ(lec_ident(nullptr), 0);
    EXPECT_EQ(code_clef[0], 0x0C);
    EXPECT_EQ(code_clef[7], 6);
    ASSERT_EQ(lec_ram_clef(silent_read, 0, 300, nullptr), reset_key);
    EXPECT_TRUE(std::equal(ram, ram + 300, key->memory.begin()));
    for (int i = 0; i < 40; ++i)
        ram[i] = static_cast<std::uint8_t>(i * 3);
    ASSERT_EQ(writ_clef_64K(nullptr, 0, 40, 0x100, 39), 1);
    EXPECT_TRUE(std::equal(ram, ram + 40, key->memory.begin() + 0x100));
    bus.remove();
    EXPECT_EQ(touchreset(), reset_no_key);

    reset_com_port();
    unsetenv("WARDEN_COM1");
    EXPECT_TRUE(op.messages.empty());
}

}  // namespace
}  // namespace warden::test
