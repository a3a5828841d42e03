// Programming a lock and reading it back through the interface box, on the simulated box and lock.
#include <algorithm>
#include <string>

#include "base/cp1252.h"
#include "present/config_lines.h"
#include "transfer/lock_transfer.h"
#include "transfer_fixture.h"

namespace warden::test {
namespace {

// A failed write is reported with this message and a failed read with `interrupted`, as the
// BoxFailures cases expect.
const std::string not_initialised =
    " Communication interropue  \n\rWarden non initialisé "_cp.c_str();
const std::string interrupted = " Communication interropue ";

std::vector<std::uint8_t> span_of(const std::uint8_t* p, std::size_t n) {
    return {p, p + n};
}

using BoxTransfer = TransferSite;

TEST_F(BoxTransfer, ImageSentBetweenCommandsOneAndThreeThenTheConnectionEnds) {
    cable_box();
    EXPECT_TRUE(tran_cod_ram(owner, 0));
    // Command 1 opens the write, command 3 closes the image and command 0 ends the connection.
    EXPECT_EQ(lock.commands, (std::vector<std::uint16_t>{1, 3, 0}));
    EXPECT_EQ(lock.blocks, 2 + 10 + 6 * 40 + 1);  // commands 1 and 3, map, planes, command 0
    EXPECT_EQ(lock.bad_blocks, 0);
    EXPECT_EQ(transfer_date(), today);
    EXPECT_TRUE(op.messages.empty());
    EXPECT_EQ(op.progress.front(), "open 18");
    EXPECT_EQ(op.progress[1], "text Recherche Boitier Interface ");
    EXPECT_EQ(op.progress[2], "bar 262");
    EXPECT_EQ(op.progress[3], "text Attente Clef PROG ET RS ");
    EXPECT_EQ(op.progress.back(), "close");
    // op.steps counts one step per data block, the 10 map blocks and 240 plane blocks. The
    // commands take no step.
    EXPECT_EQ(op.steps, 10 + 6 * 40);
    // The programming is in the lock's history.
    EXPECT_EQ(lock.memory[4192 + 2 + 9 * 1 + 2], sim::event_erased);
    EXPECT_EQ(lock.memory[4192 + 2 + 9 * 2 + 2], sim::event_programmed);
}

// The name column of every person pair of the configuration in ram, as the list shows it.
std::vector<std::string> listed_persons() {
    std::vector<std::string> names;
    std::string text;
    // Pairs 0 and 1 hold the PROG and master keys, so person pairs start at 2. The loop stops at
    // the first pair for which print_config does not return 1, and keeps the 18-character name
    // column.
    for (std::uint16_t pair = 2;
         print_config(text, nullptr, pair, std::span(ram, 4192), current_readback()) == 1; ++pair)
        names.push_back(text.substr(0, 18));
    return names;
}

TEST_F(BoxTransfer, ThePersonsProgrammedAreTheOnesTheLockListsBack) {
    // DURAND's link is written as 0x8002 instead of 2, and DURAND is the person left out of the
    // list.
    build_database(
        {person_record("DUPONT", 0x060504030201), person_record("MARTIN", 0x0A0B0C0D0E0F),
         person_record("DURAND", 0x111213141516)},
        {lock_record(site_lock, "PORTE", 0x22)}, {{0, 0}, {1, 0}, {0x8002, 0}});
    cable_box();
    ASSERT_TRUE(tran_cod_ram(owner, 0));
    ASSERT_TRUE(lec_habil_boitier(owner));
    EXPECT_EQ(listed_persons(),
              (std::vector<std::string>{" DUPONT           ", " MARTIN           "}));
    // Slot 4, the first person slot, holds DUPONT's serial with its most significant byte first.
    EXPECT_EQ(lock.serial(4), (sim::Serial{0x01, 0x02, 0x03, 0x04, 0x05, 0x06}));
}

TEST_F(BoxTransfer, ALockWhoseImageWouldLeavePersonsOutIsNotProgrammed) {
    std::vector<std::vector<std::uint8_t>> persons;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> links;
    // With 321 linked persons the image would leave some out, so the lock is refused before
    // anything is sent: no write, no command and no date.
    for (std::uint16_t n = 0; n < 321; ++n) {
        persons.push_back(person_record("P" + std::to_string(n), 0x100000 + n));
        links.emplace_back(n, 0);
    }
    build_database(persons, {lock_record(site_lock, "PORTE", 0x22)}, links);
    cable_box();
    EXPECT_FALSE(tran_cod_ram(owner, 0));
    ASSERT_EQ(op.messages.size(), 1u);
    EXPECT_EQ(rig.stats.writes, 0);
    EXPECT_TRUE(lock.commands.empty());
    EXPECT_EQ(transfer_date(), no_date);
}

TEST_F(BoxTransfer, ConfigurationReadIsTheLockMemoryFromZero) {
    cable_box();
    // Bytes from 4 upward get i * 7 truncated to a byte, a pattern that exposes any block stored
    // at the wrong place. Bytes 0 to 3 keep the header the simulated lock holds.
    for (std::size_t i = 4; i < 4192; ++i)
        lock.memory[i] = static_cast<std::uint8_t>(i * 7);
    lock.set_prog_pair(prog_a, prog_b);
    // Starting parm_ram[0] at 5 shows that a configuration read resets it to 0.
    parm_ram[0] = 5;
    ASSERT_TRUE(lec_habil_boitier(owner));
    EXPECT_TRUE(std::equal(lock.memory.begin(), lock.memory.begin() + 4192, ram));
    EXPECT_EQ(config_ser[0], 9);
    EXPECT_EQ(parm_ram[0], 0);
    EXPECT_EQ(nbr_ser, site_lock);
    EXPECT_EQ(lock.commands, (std::vector<std::uint16_t>{2, 0}));
    // 262 data blocks plus commands 2 and 0, which count as blocks just as in the first test's
    // tally.
    EXPECT_EQ(lock.blocks, 262 + 2);
    EXPECT_EQ(op.steps, 262);
}

TEST_F(BoxTransfer, HistoryReadTakesTheHeaderThenTheRingAndTheCollectionDate) {
    cable_box();
    // Byte 3 of the lock memory comes back as config_ser[2], next to bytes 0 and 2.
    lock.memory[3] = 0x0B;
    lock.minutes = 500;
    lock.present(*prog);  // an event before the connection
    date_o = make_date(1, 2, 2014, 9, 30);
    ASSERT_TRUE(lec_hist_boitier(owner));
    // A history read fills ram with the lock memory from 4192 upward.
    EXPECT_TRUE(std::equal(lock.memory.begin() + 4192, lock.memory.end(), ram));
    EXPECT_EQ(span_of(config_ser, 3), (std::vector<std::uint8_t>{9, 0x08, 0x0B}));
    EXPECT_EQ(parm_ram[0], 1);
    EXPECT_EQ(date_h.year, 2014);
    EXPECT_EQ(date_h.minute, 30);
    EXPECT_EQ(lock.commands, (std::vector<std::uint16_t>{2, 0}));
    // The PROG key presented before and the one that opened the connection.
    EXPECT_EQ(ram[0], 0x10);
    EXPECT_EQ(ram[1], 0x62 + 18);
    // ram[4] is byte 2 of slot 0, the code of the first event.
    EXPECT_EQ(ram[2 + 2], 0x70);
}

TEST_F(BoxTransfer, HistoryLeftUnlistedWhenTheDateIsNotConfirmed) {
    cable_box();
    op.date_confirmed = false;
    // parm_ram[0] keeps its 7 when the date is not confirmed, while command 0 still ends the
    // connection.
    parm_ram[0] = 7;
    EXPECT_FALSE(lec_hist_boitier(owner));
    EXPECT_EQ(parm_ram[0], 7);
    EXPECT_EQ(lock.commands, (std::vector<std::uint16_t>{2, 0}));
}

TEST_F(BoxTransfer, ALockOfAnotherModelIsRefusedBeforeAnyConnection) {
    cable_box();
    // This lock record replaces the site lock. The refusal comes before the progress window opens
    // and before any write.
    build_database({}, {lock_record(0x1000'0123, "VIEILLE")}, {});
    EXPECT_FALSE(tran_cod_ram(owner, 0));
    EXPECT_EQ(op.texts(), (std::vector<std::string>{
                              " La fonction programmation par clef n'est disponible que sur "
                              "Warden2 ou Wdn_lx2"}));
    EXPECT_TRUE(op.progress.empty());
    EXPECT_TRUE(rig.stats.writes == 0);
}

TEST_F(BoxTransfer, NoBoxIsToldAndNothingElseHappens) {
    // Without cable_box() no box answers. Each call says so once, and the progress window is still
    // closed.
    EXPECT_FALSE(tran_cod_ram(owner, 0));
    EXPECT_FALSE(lec_habil_boitier(owner));
    EXPECT_EQ(op.texts(), (std::vector<std::string>{" Pas de boitier Interface detecter ",
                                                    " Pas de boitier Interface detecter "}));
    EXPECT_EQ(transfer_date(), no_date);
    EXPECT_EQ(op.progress.back(), "close");
}

// What the operator is told when the box goes wrong, on a write and on a read; the connection is
// always ended with command 0 (sent when the lock is still listening), and nothing is dated.
struct FailureCase {
    const char* name;
    bool write;
    // Set from the start on a read; armed by on_pump once command 1 has arrived on a write.
    int bad_check_bytes;  // after command 1 on a write
    // The number of blocks the box answers before falling silent. It is 0 in the NoReady cases, 40
    // or 100 midway, and -1 where the check bytes fail instead.
    long silent_after_blocks;
    std::string message;
    // The commands the lock must have received.
    std::vector<std::uint16_t> commands;
};

class BoxFailures : public TransferSite, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(BoxFailures, ToldAndNothingRecorded) {
    const FailureCase& c = GetParam();
    cable_box();
    lock.faults.silent_after_blocks = c.silent_after_blocks;
    // On a write, the check bytes go wrong from the first block after command 1.
    if (c.write && c.bad_check_bytes > 0)
        op.on_pump = [this, &c, armed = false]() mutable {
            // The handler presents the PROG key whenever the lock waits for it, so the write gets
            // as far as command 1.
            if (lock.waiting_for_prog()) lock.present(*prog);
            // armed sets the fault only once, the first time command 1 alone has been received, so
            // the bad check bytes follow command 1.
            if (!armed && lock.commands == std::vector<std::uint16_t>{1}) {
                lock.faults.bad_check_bytes = c.bad_check_bytes;
                armed = true;
            }
        };
    else
        lock.faults.bad_check_bytes = c.bad_check_bytes;
    const bool done = c.write ? tran_cod_ram(owner, 0) : lec_habil_boitier(owner);
    EXPECT_FALSE(done);
    EXPECT_EQ(op.texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(lock.commands, c.commands);
    EXPECT_EQ(transfer_date(), no_date);
    // No person slot was programmed.
    EXPECT_EQ(lock.slot_state(4), 0);
    EXPECT_EQ(op.progress.back(), "close");
}

// Five bad check bytes are one more than the retries recover, as
// FourBadCheckBytesThenAGoodOneOnTwoBlocksInARow shows. A write that fails after command 1 still
// sends command 0, and a read that fails on its check bytes sends only command 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxFailures,
    ::testing::Values(FailureCase{"WriteNoReady", true, 0, 0, not_initialised, {}},
                      FailureCase{"ReadNoReady", false, 0, 0, interrupted, {}},
                      FailureCase{"WriteFiveBadCheckBytes", true, 5, -1, not_initialised, {1, 0}},
                      FailureCase{"ReadFiveBadCheckBytes", false, 5, -1, interrupted, {0}},
                      FailureCase{"WriteBoxStopsMidway", true, 0, 40, not_initialised, {1}},
                      FailureCase{"ReadBoxStopsMidway", false, 0, 100, interrupted, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxTransfer, FourBadCheckBytesThenAGoodOneOnTwoBlocksInARow) {
    cable_box();
    for (std::size_t i = 4; i < 4192; ++i)
        lock.memory[i] = static_cast<std::uint8_t>(i * 3);
    lock.set_prog_pair(prog_a, prog_b);
    // Four bad check bytes on the first block, then four more on the second: the retries start
    // again at five after a good block.
    op.on_pump = [this] {
        // Replacing on_pump means the PROG key is presented here too.
        if (lock.waiting_for_prog()) lock.present(*prog);
        if (lock.blocks == 0 || lock.blocks == 5) lock.faults.bad_check_bytes = 4;
    };
    ASSERT_TRUE(lec_habil_boitier(owner));
    EXPECT_TRUE(op.messages.empty());
    EXPECT_TRUE(std::equal(lock.memory.begin(), lock.memory.begin() + 4192, ram));
    // 262 good blocks, 8 repeated ones and commands 2 and 0.
    EXPECT_EQ(lock.blocks, 262 + 8 + 2);
}

TEST_F(BoxTransfer, CancelWhileWaitingForThePROGKeyStillEndsTheConnection) {
    cable_box();
    // Nobody presents the PROG key, so the box keeps waiting until the operator cancels at the
    // third pump.
    present_prog = false;
    op.cancel_at_pump = 3;
    EXPECT_FALSE(tran_cod_ram(owner, 0));
    EXPECT_TRUE(op.messages.empty());
    EXPECT_EQ(transfer_date(), no_date);
    // Command 0 is still tried: the box is asked whether it is ready for it.
    const auto waiting =
        std::find(op.progress.begin(), op.progress.end(), "text Attente Clef PROG ET RS ");
    ASSERT_NE(waiting, op.progress.end());
    EXPECT_EQ(std::vector<std::string>(waiting + 1, op.progress.end()),
              (std::vector<std::string>{"text Transfert Des Données"_cp.c_str(), "close"}));
    // No command reached the lock, although command 0 was tried.
    EXPECT_TRUE(lock.commands.empty());
}

TEST_F(BoxTransfer, AnotherLockAnnouncedAsksAndSortieSendsOnlyCommandZero) {
    cable_box();
    // announce_as makes the lock give another number. Its low part 0x999 is the 2457 the message
    // shows, and 291 is the site lock's 0x123.
    lock.faults.announce_as = 0x2000'0999;
    // Answer 0 is "Sortie", which ends the dialog with command 0 alone.
    op.answers = {0};
    EXPECT_FALSE(tran_cod_ram(owner, 0));
    ASSERT_EQ(op.messages.size(), 1u);
    EXPECT_EQ(op.messages[0].text,
              "Attention , vous allez charger \r\n     291 Warden2  : 291\r\n  sur \r\n "
              "    2457 Warden2  : 2457");
    EXPECT_EQ(op.messages[0].templ, tpl_load_confirm);
    EXPECT_EQ(lock.commands, (std::vector<std::uint16_t>{0}));
    EXPECT_EQ(transfer_date(), no_date);
}

TEST_F(BoxTransfer, AnotherLockAnnouncedAndConfirmedIsProgrammed) {
    cable_box();
    lock.faults.announce_as = 0x2000'0999;
    // Answer 1 confirms the load, so the write continues as in the first test.
    op.answers = {1};
    EXPECT_TRUE(tran_cod_ram(owner, 0));
    EXPECT_EQ(lock.commands, (std::vector<std::uint16_t>{1, 3, 0}));
    EXPECT_EQ(transfer_date(), today);
}

}  // namespace
}  // namespace warden::test
