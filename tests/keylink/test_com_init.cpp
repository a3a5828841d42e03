// Finding the reader or the box on COM1..COM4, against simulated ports.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "base/cp1252.h"
#include "keylink/com_port.h"
#include "scripted_operator.h"
#include "sim/sim_rig.h"

namespace warden::test {
namespace {

using sim::SimRig;

// These are the exact texts com_init shows the operator. The tests compare them byte for byte, so
// any wording change there must be made here as well.
const std::string no_reader = "PAS de LECTEUR detect\xE9";
const std::string no_box = " Pas de boitier Interface detecter ";
const std::string not_on_nt =
    " La Communication avec bo\xEEtier lecteur n'est pas disponible sur plateforme Windows NT ";

class ComInit : public ::testing::Test {
protected:
    void SetUp() override { reset_com_port(); }
    // Some tests set version to 2 to stand for the platform, and it is put back to 0 so later
    // tests probe normally.
    void TearDown() override { version = 0; }

    ScriptedOperator op;
    SimRig rig;
};

// Key mode accepts the reader, which is opened at 9600 baud with two stop bits. Lock mode then
// finds no box, closes the port so idComDev is empty, and shows no_box with the tpl_info template.
TEST_F(ComInit, TakesTheReaderForKeysOnly) {
    rig.plug_reader(2);
    EXPECT_EQ(com_init(nullptr, mode_key), link_reader);
    EXPECT_EQ(stype_lect, link_reader);
    EXPECT_EQ(com_port, 2);
    ASSERT_TRUE(idComDev);
    EXPECT_EQ(idComDev->format().baud, 9600u);
    EXPECT_EQ(idComDev->format().stop_bits, 2);
    EXPECT_TRUE(op.messages.empty());

    EXPECT_EQ(com_init(nullptr, mode_lock), 0);
    EXPECT_FALSE(idComDev);
    EXPECT_EQ(op.texts(), std::vector<std::string>{no_box});
    EXPECT_EQ(op.messages[0].templ, tpl_info);
}

TEST_F(ComInit, TheBoxGetsTheModeByteOfTheOperation) {
    sim::SimBox& box = rig.plug_box(1);
    EXPECT_EQ(com_init(nullptr, mode_key), link_box);
    EXPECT_EQ(com_init(nullptr, mode_lock), link_box);
    // Each com_init call sends the box one mode byte, so key mode then lock mode leaves the two
    // bytes in that order.
    EXPECT_EQ(box.mode_bytes, (std::vector<std::uint8_t>{0xAA, 0x55}));
    EXPECT_EQ(com_port, 1);
    EXPECT_TRUE(op.messages.empty());
}

// Probing goes from COM1 upward and stops at the first answer. Here the box on COM3 wins over the
// reader on COM4, and the silent COM1 is closed after it gives no answer.
TEST_F(ComInit, ProbesFromComOneUpwardAndSkipsSilentPorts) {
    rig.plug_silent(1);
    rig.plug_box(3);
    rig.plug_reader(4);
    EXPECT_EQ(com_init(nullptr, mode_key), link_box);
    EXPECT_EQ(com_port, 3);
    EXPECT_FALSE(rig.is_open(1));  // the silent port was closed again
}

// Key mode stops at the reader on COM1. Lock mode passes over it to the box on COM2, so each mode
// finds its own link.
TEST_F(ComInit, AReaderOnComOneAndTheBoxOnComTwoServeKeysAndLocks) {
    rig.plug_reader(1);
    rig.plug_box(2);
    EXPECT_EQ(com_init(nullptr, mode_key), link_reader);
    EXPECT_EQ(com_port, 1);
    EXPECT_EQ(com_init(nullptr, mode_lock), link_box);
    EXPECT_EQ(com_port, 2);
}

TEST_F(ComInit, ASecondCallClosesThePortAndProbesAgain) {
    rig.plug_reader(1);
    ASSERT_EQ(com_init(nullptr, mode_key), link_reader);
    ASSERT_TRUE(rig.is_open(1));
    // The port opens exclusively: it can only be found again once the first call's is closed.
    EXPECT_EQ(com_init(nullptr, mode_key), link_reader);
    // The port being open again shows the second probe reached it, which is only possible after
    // the first handle was closed.
    EXPECT_TRUE(rig.is_open(1));
}

TEST_F(ComInit, TellsTheOperatorWhatWasNotFound) {
    struct Case {
        int mode;
        int platform;
        std::string text;
    };
    rig.plug_reader(1);
    rig.faults(1).mute = true;  // a port on which nothing answers
    for (const Case& c :
         {Case{mode_key, 0, no_reader}, Case{mode_lock, 0, no_box}, Case{mode_key, 2, not_on_nt}}) {
        op.messages.clear();
        // com_init reads version as the platform; 2 gives the not_on_nt text even in key mode.
        version = c.platform;
        EXPECT_EQ(com_init(nullptr, c.mode), 0);
        EXPECT_EQ(op.texts(), std::vector<std::string>{c.text});
        EXPECT_FALSE(rig.is_open(1));
    }
}

// This reader does answer, yet with platform 2 it is still refused, and the port is closed before
// returning.
TEST_F(ComInit, AnEchoingReaderIsNotAcceptedOnWindowsNt) {
    rig.plug_reader(1);
    version = 2;
    EXPECT_EQ(com_init(nullptr, mode_key), 0);
    EXPECT_EQ(op.texts(), std::vector<std::string>{not_on_nt});
    EXPECT_FALSE(rig.is_open(1));
}

// A port that is there but refused (the account lacks the right, or another program holds it)
// is named after the message that nothing was found, with the reason; a missing one is not.
TEST(ComInitRefusals, TellWhichPortsWereRefusedAndWhy) {
    ScriptedOperator op;
    reset_com_port();
    // Every open fails, with errno set by port number: COM2 gives EACCES, COM3 gives EBUSY, the
    // others ENOENT. Only the first two are listed as refused. COM2 is named by its environment
    // path and COM3 by its default device.
    set_port_opener([](int n) -> std::unique_ptr<SerialPort> {
        errno = n == 2 ? EACCES : n == 3 ? EBUSY : ENOENT;
        return nullptr;
    });
    setenv("WARDEN_COM2", "/dev/ttyUSB0", 1);
    EXPECT_EQ(com_init(nullptr, mode_key), 0);
    EXPECT_EQ(com_init(nullptr, mode_lock), 0);
    // The opener and the environment are restored before the checks, so later tests open real
    // ports again.
    set_port_opener({});
    unsetenv("WARDEN_COM2");
    const std::string refused(
        " Ports présents mais refusés : \r\n COM2 (/dev/ttyUSB0) : accès refusé, le compte n'a "
        "pas le droit d'ouvrir ce port (groupe dialout) \r\n COM3 (/dev/ttyS2) : déjà ouvert par "
        "un autre programme "_cp);
    // Each call shows two messages, the not-found text and then the same list of refusals.
    EXPECT_EQ(op.texts(), (std::vector<std::string>{no_reader, refused, no_box, refused}));
}

// All four ports point at a path that does not exist, so none counts as refused and only no_reader
// is shown.
TEST(ComInitMachine, WithoutAnyUsablePortNoReaderIsFound) {
    ScriptedOperator op;
    reset_com_port();
    for (int n = 1; n <= 4; ++n)
        setenv(("WARDEN_COM" + std::to_string(n)).c_str(), "/nonexistent/tty", 1);
    EXPECT_EQ(com_init(nullptr, mode_key), 0);
    for (int n = 1; n <= 4; ++n)
        unsetenv(("WARDEN_COM" + std::to_string(n)).c_str());
    EXPECT_EQ(op.texts(), std::vector<std::string>{no_reader});
}

}  // namespace
}  // namespace warden::test
