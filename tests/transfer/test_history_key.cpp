// Reading history keys back and erasing them, on the simulated reader, with keys that the
// simulated lock wrote in each of its layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "base/bytes.h"
#include "base/parm_ram.h"
#include "keylink/com_port.h"
#include "keylink/key_memory.h"
#include "present/dates.h"
#include "present/readback.h"
#include "scripted_operator.h"
#include "sim/sim_lock_history.h"
#include "sim/sim_rig.h"
#include "transfer/history_key.h"

namespace warden::test {
namespace {

// Shown when a checksum disagrees or a full-size record is found on a 2 KiB key. The literal is
// split after \xE9 so the hex escape does not swallow the following "e".
constexpr auto damaged =
    " Donn\xE9"
    "es Clef historique \r        Endomag\xE9"
    "es ";
constexpr auto not_history = " Ce n'est pas une clef historique ";
constexpr auto read_error = " Erreur de lecture :\r Clef illisible ";

// In the layouts table, the layouts written for lock_123 carry checksums and those written for
// lock_5 do not.
constexpr std::uint32_t lock_5 = 5;
constexpr std::uint32_t lock_123 = 0x20000000u + 123;

// A lock's memory as the box reads it: its configuration in the full-size record form, with
// `persons` pairs after the PROG and master pairs, and a ring of `events` events, the long ring
// when `long_ring`.
std::vector<std::uint8_t> lock_memory(int persons, int events, bool long_ring = true) {
    // Configuration below 4192, history ring from 4192 up to the end of the 8192 bytes.
    std::vector<std::uint8_t> lock(8192, 0);
    // Bytes 0, 2 and 3 form the header that readers copy into config_ser. Byte 2 also tells the
    // long ring from the short one.
    lock[0] = 9;
    lock[2] = long_ring ? 0x08 : 0x00;
    lock[3] = 0x0B;
    // Slots 0 to 3 are the PROG and master pairs. Each person adds two slots.
    for (int s = 0; s < 4 + 2 * persons; ++s) {
        if (s >= 4)
            lock[4 + (s - 4) / 4] |= static_cast<std::uint8_t>(1 << (6 - 2 * ((s - 4) % 4)));
        for (int plane = 0; plane < 6; ++plane)
            lock[324 + plane * 644 + s] = static_cast<std::uint8_t>(s * 7 + plane + 1);
    }
    // The long ring has 443 nine-byte slots, 3987 bytes after the two-byte header, ending below
    // 8192; the short ring has 112.
    const int slots = long_ring ? 443 : 112;
    for (int e = 0; e < events; ++e) {
        // Event e goes into slot e % slots, so events beyond capacity overwrite the oldest ones.
        std::uint8_t* event = &lock[4192 + 2 + 9 * (e % slots)];
        // Each event has a 16-bit stamp of 1000 + e and code 0x01 at byte 2. Bytes 3 to 8 are set
        // to e + k, so byte 8 of event e is e + 8.
        put_u16(event, static_cast<std::uint16_t>(1000 + e));
        event[2] = 0x01;
        for (int k = 3; k < 9; ++k)
            event[k] = static_cast<std::uint8_t>(e + k);
    }
    const bool wrapped = events >= slots;
    // 0x1060 is 4192, so the header holds the absolute address of the next slot, with 0x80 added
    // to its high byte once the ring has wrapped. For example, 500 events on the long ring give
    // 500 % 443 = 57, a position of 4192 + 2 + 513 = 0x1263, and a header of 0x92 0x63.
    const int position = 0x1060 + 2 + 9 * (events % slots);
    lock[4192] = static_cast<std::uint8_t>((position >> 8) | (wrapped ? 0x80 : 0));
    lock[4193] = static_cast<std::uint8_t>(position);
    return lock;
}

class HistoryKey : public ::testing::Test {
protected:
    HistoryKey() {
        // The link, key memory, readback and date globals are written by every read, so each test
        // starts from a clean state.
        reset_com_port();
        reset_key_memory();
        reset_readback();
        reset_dates();
        // 0xEE in parm_ram lets a test tell whether a read set parm_ram[0].
        std::fill(std::begin(parm_ram), std::end(parm_ram), 0xEE);
        fAbort = 0;
        rig.plug_reader(1);
        // Events reads take the collection time from date_o, hence the hour 14 and minute 30
        // checked later.
        date_o = {2026, 12, 11, 30, 14, 0, 0};
    }
    // Resets the port again so that a port opened by this test does not reach the next one.
    ~HistoryKey() override { reset_com_port(); }

    std::shared_ptr<sim::SimKey> place(std::uint8_t family) {
        // Every key gets the same serial; tests differ only in the family.
        return rig.place(family, {0x21, 0x22, 0x23, 0x24, 0x25, 0x26});
    }

    hist_read_end read(hist_part part, int bank = -1) {
        // 0xEE in ram lets a test check that nothing was written past the length the read reports.
        std::fill(std::begin(ram), std::end(ram), 0xEE);
        // The chooser counts its calls and returns `bank`. A value of -1 leaves the choice, which
        // stops the read of a key that has banks.
        const auto choose = [this, bank] {
            ++choices;
            return bank;
        };
        const hist_read r = lec_clef_hist(&window, part, choose);
        length = r.length;
        return r.end;
    }

    std::vector<std::uint8_t> ram_bytes(int count) const { return {ram, ram + count}; }
    // Copies key bytes [start, end) for comparison with ram.
    static std::vector<std::uint8_t> key_bytes(const sim::SimKey& key, int start, int end) {
        return {key.memory.begin() + start, key.memory.begin() + end};
    }

    ScriptedOperator op;
    sim::SimRig rig;
    int window = 0;
    int choices = 0;
    std::size_t length = 0;  // what the last read says it left in ram
};

struct Layout {
    const char* name;
    std::uint8_t family;
    sim::HistForm form;
    std::uint32_t lock;
    int bank;  // the bank the lock writes, -1 when the key is read from 0 without a choice
    int config_start, config_end, history_start, history_end;  // on the key, end excluded
    int config_sum, history_sum;                               // -1: none
};

// Lets gtest print a failing parameter by its layout name.
void PrintTo(const Layout& l, std::ostream* os) {
    *os << l.name;
}

// A key whose earlier banks the lock does not use: it writes into the first empty bank, so the
// banks before `bank` are filled first, then cleared again.
std::shared_ptr<sim::SimKey> written_key(const Layout& l, std::shared_ptr<sim::SimKey> key) {
    const auto lock = lock_memory(30, 500);
    // The earlier banks are written with lock numbers 1000 + b, so they differ from l.lock.
    // Clearing their first byte afterwards is what makes a bank read as empty, as ErasesAn8KiBKey
    // shows.
    for (int b = 0; b < l.bank; ++b)
        EXPECT_TRUE(sim::write_history_key(lock, 1000u + static_cast<std::uint32_t>(b), *key,
                                           sim::HistForm::bank));
    EXPECT_TRUE(sim::write_history_key(lock, l.lock, *key, l.form));
    for (int b = 0; b < l.bank; ++b)
        key->memory[static_cast<std::size_t>(b) * 2048] = 0;
    // The last byte of each range tells a range read whole from one read a byte short.
    auto& m = key->memory;
    const auto at = [](int address) { return static_cast<std::size_t>(address); };
    m[at(l.config_end - 1)] = 0xC3;
    m[at(l.history_end - 1)] = 0x3C;
    // A checksum is the low byte of the plain sum of its range. It is recomputed after the markers
    // are placed; otherwise the markers alone would make the checked layouts fail.
    const auto sum = [&](int start, int end) {
        return static_cast<std::uint8_t>(std::accumulate(m.begin() + start, m.begin() + end, 0u));
    };
    if (l.config_sum >= 0) m[at(l.config_sum)] = sum(l.config_start, l.config_end);
    if (l.history_sum >= 0) m[at(l.history_sum)] = sum(l.history_start, l.history_end);
    return key;
}

// A full-size record has configuration 0 to 4192, like the lock image, and history to 8182, with
// sums at 8186 and 8187. A checked bank has 1027 bytes of configuration and history up to 2038,
// with sums at 2042 and 2043. A short bank splits at 1024 and runs to 2043. Bank n starts at n *
// 2048.
const Layout layouts[] = {
    {"FullSize", 0x0C, sim::HistForm::full_size, lock_123, -1, 0, 4192, 4192, 8182, 8186, 8187},
    {"Hist16Checked", 0x0A, sim::HistForm::bank, lock_123, -1, 0, 1027, 1027, 2038, 2042, 2043},
    {"Hist16Short", 0x0A, sim::HistForm::bank, lock_5, -1, 0, 1024, 1024, 2043, -1, -1},
    {"Bank2Short", 0x0C, sim::HistForm::bank, lock_5, 2, 4096, 4096 + 1024, 4096 + 1024,
     4096 + 2043, -1, -1},
    {"Bank1Checked", 0x0C, sim::HistForm::bank, lock_123, 1, 2048, 2048 + 1027, 2048 + 1027,
     2048 + 2038, 2048 + 2042, 2048 + 2043},
};

class Layouts : public HistoryKey, public ::testing::WithParamInterface<Layout> {};

TEST_P(Layouts, ReadsTheConfigurationOfItsRangeWithBothEnds) {
    const Layout& l = GetParam();
    const auto key = written_key(l, place(l.family));
    ASSERT_EQ(read(hist_part::authorizations, l.bank), hist_read_end::shown);
    EXPECT_TRUE(op.messages.empty());
    // A choice is asked for only when the layout is read from a chosen bank.
    EXPECT_EQ(choices, l.bank < 0 ? 0 : 1);
    const int size = l.config_end - l.config_start;
    EXPECT_EQ(length, static_cast<std::size_t>(size));
    EXPECT_EQ(ram_bytes(size), key_bytes(*key, l.config_start, l.config_end));
    EXPECT_EQ(ram[length], 0xEE);  // nothing read past the range
    if (l.config_sum >= 0) {
        // sum_1 holds the checksum the read found for the configuration.
        EXPECT_EQ(sum_1, key->memory[static_cast<std::size_t>(l.config_sum)]);
    }
    EXPECT_EQ(nbr_ser, l.lock);
    // config_ser takes bytes 0, 2 and 3 from the start of the range, so Bank1Checked uses key
    // bytes 2048, 2050 and 2051.
    EXPECT_EQ(config_ser[0], key->memory[static_cast<std::size_t>(l.config_start)]);
    EXPECT_EQ(config_ser[1], key->memory[static_cast<std::size_t>(l.config_start) + 2]);
    EXPECT_EQ(config_ser[2], key->memory[static_cast<std::size_t>(l.config_start) + 3]);
    // parm_ram[0] is 0 after a configuration read and 1 after a history read.
    EXPECT_EQ(parm_ram[0], 0);
    EXPECT_EQ(op.progress.front(), "open 18");
    EXPECT_EQ(op.progress[1], "text Lecture Configuration");
    // The bar counts 64-byte steps rounded down, for example 4192 / 64 = 65 for FullSize and 1027
    // / 64 = 16 for Hist16Checked.
    EXPECT_EQ(op.progress[2], "bar " + std::to_string(size / 64));
}

TEST_P(Layouts, ReadsTheHistoryOfItsRangeThenTheCollectionDate) {
    const Layout& l = GetParam();
    const auto key = written_key(l, place(l.family));
    ASSERT_EQ(read(hist_part::events, l.bank), hist_read_end::shown);
    EXPECT_TRUE(op.messages.empty());
    const int size = l.history_end - l.history_start;
    EXPECT_EQ(length, static_cast<std::size_t>(size));
    EXPECT_EQ(ram_bytes(size), key_bytes(*key, l.history_start, l.history_end));
    EXPECT_EQ(ram[length], 0xEE);
    if (l.history_sum >= 0) {
        // Here sum_1 holds the history checksum.
        EXPECT_EQ(sum_1, key->memory[static_cast<std::size_t>(l.history_sum)]);
    }
    EXPECT_EQ(parm_ram[0], 1);
    EXPECT_EQ(date_h.hour, 14);
    EXPECT_EQ(date_h.minute, 30);
    EXPECT_EQ(op.progress[1], "text Lecture historique");
}

// A byte changed in each part: where the layout has checksums the part is refused and nothing is
// shown; where it has none the part is read as it is.
TEST_P(Layouts, ChecksAPartAgainstItsChecksumWhereTheLayoutHasOne) {
    const Layout& l = GetParam();
    const auto key = written_key(l, place(l.family));
    // Offsets 500 and 20 fall inside every layout's ranges, since the shortest configuration is
    // 1024 bytes and the shortest history 1011.
    key->memory[static_cast<std::size_t>(l.config_start) + 500] ^= 0x10;
    key->memory[static_cast<std::size_t>(l.history_start) + 20] ^= 0x10;
    for (const hist_part part : {hist_part::authorizations, hist_part::events}) {
        // The messages and the sentinel are reset on each pass, so each part is judged on its own.
        op.messages.clear();
        parm_ram[0] = 0xEE;
        const hist_read_end end = read(part, l.bank);
        // In every layout, config_sum and history_sum are either both set or both -1, so one
        // condition covers both parts.
        if (l.config_sum >= 0) {
            EXPECT_EQ(end, hist_read_end::stopped);
            EXPECT_EQ(op.texts(), std::vector<std::string>{damaged});
            // A refused part leaves parm_ram untouched.
            EXPECT_EQ(parm_ram[0], 0xEE);
        } else {
            EXPECT_EQ(end, hist_read_end::shown);
            EXPECT_TRUE(op.messages.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Each, Layouts, ::testing::ValuesIn(layouts),
                         [](const auto& info) { return std::string(info.param.name); });

// The ring of the short bank takes 1019 bytes: its last slot ends on bank byte 2042.
TEST_F(HistoryKey, TheShortBankRingKeepsItsLastSlotWhole) {
    const auto key = place(0x0C);
    // 113 events fill the short ring exactly: the most recent one sits in its last slot.
    ASSERT_TRUE(sim::write_history_key(lock_memory(4, 113), lock_5, *key, sim::HistForm::bank));
    // 2042 = 1024 + 2 + 9 * 112 + 8: ring start, header, slot 112, byte 8.
    EXPECT_EQ(key->memory[2042], 112 + 8);  // the top serial byte of event 112
    ASSERT_EQ(read(hist_part::events, 0), hist_read_end::shown);
    EXPECT_EQ(ram[0], 0x84);  // wrapped, next write at 0x402
    EXPECT_EQ(ram[1], 0x02);
    // After the two header bytes, ram mirrors the bank ring, so event 112's byte 8 is found at the
    // same offset.
    EXPECT_EQ(ram[2 + 9 * 112 + 8], 112 + 8);
}

TEST_F(HistoryKey, RefusesAKeyOfAnotherFamily) {
    for (const std::uint8_t family : {0x01, 0x09}) {
        op.messages.clear();
        // Families 0x01 and 0x09 are refused before any progress window or bank choice.
        place(family);
        EXPECT_EQ(read(hist_part::authorizations, 0), hist_read_end::stopped);
        EXPECT_EQ(op.texts(), std::vector<std::string>{not_history});
        EXPECT_TRUE(op.progress.empty());
        EXPECT_EQ(choices, 0);
    }
}

TEST_F(HistoryKey, AKeyThatLeavesBeforeTheHeaderIsReadIsAReadError) {
    // Byte 0 set to 9 gives the key a header to read. The bus drops the key right after the
    // identity.
    place(0x0C)->memory[0] = 9;
    rig.bus.remove_after_bytes = 9;  // Read ROM and its eight bytes
    EXPECT_EQ(read(hist_part::events, 0), hist_read_end::stopped);
    EXPECT_EQ(op.texts(), std::vector<std::string>{read_error});
    EXPECT_TRUE(op.progress.empty());
}

TEST_F(HistoryKey, AFullSizeRecordOnA2KiBKeyIsRefusedUnread) {
    const auto key = place(0x0A);
    key->memory[0] = 9;
    // Taking the count first means the difference covers only this read.
    const long bytes = rig.bus.bytes;
    EXPECT_EQ(read(hist_part::events), hist_read_end::stopped);
    EXPECT_EQ(op.texts(), std::vector<std::string>{damaged});
    EXPECT_TRUE(op.progress.empty());
    EXPECT_LT(rig.bus.bytes - bytes, 30);  // identity and header only
}

TEST_F(HistoryKey, AnEmpty2KiBKeyHasNoData) {
    place(0x0A);
    // Presetting nbr_ser to 77 shows that an empty key does not overwrite it.
    nbr_ser = 77;
    EXPECT_EQ(read(hist_part::authorizations), hist_read_end::stopped);
    EXPECT_EQ(op.texts(), std::vector<std::string>{" Pas de donn\xE9"
                                                   "e disponible sur clef Historique "});
    EXPECT_EQ(nbr_ser, 77u);
}

TEST_F(HistoryKey, LeavingTheBankChoiceReadsNothing) {
    const auto key = place(0x0C);
    // A banked key asks for a bank. Answering -1 stops the read with no message, no progress
    // window and parm_ram untouched.
    ASSERT_TRUE(sim::write_history_key(lock_memory(2, 3), lock_123, *key, sim::HistForm::bank));
    EXPECT_EQ(read(hist_part::authorizations, -1), hist_read_end::stopped);
    EXPECT_EQ(choices, 1);
    EXPECT_TRUE(op.messages.empty());
    EXPECT_TRUE(op.progress.empty());
    EXPECT_EQ(parm_ram[0], 0xEE);
}

// The header bytes are those of the bank read, not of bank 0 where another lock wrote.
TEST_F(HistoryKey, TheHeaderBytesComeFromTheBankChosen) {
    const auto key = place(0x0C);
    // Each write takes the first empty bank, so lock_123 lands in bank 0 and lock_5 in bank 1.
    // Bank 0's header is then overwritten, so a read of bank 1 must take its own header.
    ASSERT_TRUE(sim::write_history_key(lock_memory(2, 3), lock_123, *key, sim::HistForm::bank));
    ASSERT_TRUE(sim::write_history_key(lock_memory(2, 3), lock_5, *key, sim::HistForm::bank));
    key->memory[0] = 0x31;
    key->memory[2] = 0x32;
    key->memory[3] = 0x33;
    ASSERT_EQ(read(hist_part::authorizations, 1), hist_read_end::shown);
    EXPECT_EQ(config_ser[0], sim::bank_format);
    EXPECT_EQ(config_ser[1], key->memory[2048 + 2]);
    EXPECT_EQ(config_ser[2], key->memory[2048 + 3]);
    EXPECT_EQ(nbr_ser, lock_5);
}

TEST_F(HistoryKey, CancellingTheReadShowsNothing) {
    const auto key = place(0x0C);
    ASSERT_TRUE(
        sim::write_history_key(lock_memory(30, 500), lock_123, *key, sim::HistForm::full_size));
    // The read is cancelled at the fifth pump, in the middle of the transfer.
    op.cancel_at_pump = 5;
    EXPECT_EQ(read(hist_part::events), hist_read_end::stopped);
    EXPECT_TRUE(op.messages.empty());
    EXPECT_EQ(parm_ram[0], 0xEE);
}

TEST_F(HistoryKey, LeavingTheDateDialogShowsNoHistory) {
    const auto key = place(0x0C);
    ASSERT_TRUE(
        sim::write_history_key(lock_memory(30, 500), lock_123, *key, sim::HistForm::full_size));
    op.date_confirmed = false;
    // date_h is preset so it can be seen staying unchanged when the date dialog is left.
    date_h = {2020, 1, 2, 3, 4, 0, 0};
    EXPECT_EQ(read(hist_part::events), hist_read_end::stopped);
    EXPECT_EQ(date_h.year, 2020);
    EXPECT_EQ(parm_ram[0], 0xEE);
}

TEST_F(HistoryKey, NoReaderIsToldByTheLinkAndReadsNothing) {
    // The muted reader never answers. The link shows its single message, and no bank is offered.
    rig.faults(1).mute = true;
    EXPECT_EQ(read(hist_part::events), hist_read_end::stopped);
    EXPECT_EQ(op.texts().size(), 1u);
    EXPECT_EQ(choices, 0);
}

// Erasing clears the first byte of the five bank addresses of an 8 KiB key.
TEST_F(HistoryKey, ErasesAn8KiBKey) {
    const auto key = place(0x0C);
    ASSERT_TRUE(sim::write_history_key(lock_memory(2, 3), lock_123, *key, sim::HistForm::bank));
    ASSERT_TRUE(sim::write_history_key(lock_memory(2, 3), lock_5, *key, sim::HistForm::bank));
    // op.answers is empty here, and the erase still goes ahead.
    EXPECT_TRUE(efface_clef_hist(&window));
    EXPECT_EQ(op.texts(), std::vector<std::string>{"effacement memoire"});
    EXPECT_EQ(op.messages[0].templ, tpl_erase_confirm);
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(key->memory[static_cast<std::size_t>(b) * 2048], 0);
    // Bank 1, written for lock_5, now reads as empty.
    EXPECT_EQ(describe_history_key(key->memory).banks[1].empty, true);
}

TEST_F(HistoryKey, ErasingA2KiBKeyIsRefusedAndLeavesItWhole) {
    const auto key = place(0x0A);
    ASSERT_TRUE(sim::write_history_key(lock_memory(2, 3), lock_123, *key, sim::HistForm::bank));
    // A byte-for-byte copy proves the refused erase wrote nothing.
    const auto before = key->memory;
    EXPECT_FALSE(efface_clef_hist(&window));
    EXPECT_EQ(op.texts(), (std::vector<std::string>{"effacement memoire",
                                                    " Erreur effacement clef Historique\r"}));
    EXPECT_EQ(key->memory, before);
}

TEST_F(HistoryKey, ErasingIsAskedFirstAndRefusesOtherKeys) {
    const auto key = place(0x0C);
    key->memory[0] = 9;
    // Stopping at the question happens before any bus reset, so the key is untouched.
    op.answers = {0};  // "&Sortie"
    EXPECT_FALSE(efface_clef_hist(&window));
    EXPECT_EQ(key->memory[0], 9);
    EXPECT_EQ(rig.bus.resets, 0);

    op.messages.clear();
    place(0x01);
    EXPECT_FALSE(efface_clef_hist(&window));
    // The question comes first; the family check follows once the erase is confirmed.
    EXPECT_EQ(op.texts(), (std::vector<std::string>{"effacement memoire", not_history}));
}

// What a dump shows of a key: its layout and each bank's lock, marker and checksum verdicts.
TEST_F(HistoryKey, DescribesEachLayout) {
    sim::SimKey banks(0x0C, {1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(sim::write_history_key(lock_memory(2, 3), lock_123, banks, sim::HistForm::bank));
    ASSERT_TRUE(sim::write_history_key(lock_memory(2, 3), lock_5, banks, sim::HistForm::bank));
    // Bank 1 carries no checksum, so this change goes unnoticed. Byte 600 lies in bank 0's
    // configuration (0 to 1027) and breaks only its configuration sum.
    banks.memory[2048 + 100] ^= 1;  // no checksum to notice it
    banks.memory[600] ^= 1;         // the configuration of bank 0
    const hist_key_report r = describe_history_key(banks.memory);
    EXPECT_FALSE(r.full_size);
    // An 8 KiB key is reported as four 2048-byte banks.
    ASSERT_EQ(r.banks.size(), 4u);
    EXPECT_EQ(r.banks[0].lock, lock_123);
    EXPECT_TRUE(r.banks[0].marker_checked && r.banks[0].marker == hist_bank_marker);
    EXPECT_FALSE(r.banks[0].config_sum_ok);
    EXPECT_TRUE(r.banks[0].history_sum_ok);
    EXPECT_EQ(r.banks[1].lock, lock_5);
    // The bank written for lock_5 has neither a marker nor checksums.
    EXPECT_FALSE(r.banks[1].marker_checked || r.banks[1].checksums_apply);
    EXPECT_TRUE(r.banks[2].empty && r.banks[3].empty);
    // Bank 2 starts at 2 * 2048.
    EXPECT_EQ(r.banks[2].base, 4096);

    // A full-size record is reported as a single bank with checksums and no marker.
    sim::SimKey record(0x0C, {1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(
        sim::write_history_key(lock_memory(2, 3), lock_123, record, sim::HistForm::full_size));
    const hist_key_report f = describe_history_key(record.memory);
    EXPECT_TRUE(f.full_size && f.fits);
    ASSERT_EQ(f.banks.size(), 1u);
    EXPECT_TRUE(f.banks[0].checksums_apply && f.banks[0].config_sum_ok &&
                f.banks[0].history_sum_ok);
    EXPECT_FALSE(f.banks[0].marker_checked);

    std::vector<std::uint8_t> small(2048, 0);
    // A full-size header on only 2048 bytes is reported as not fitting.
    small[0] = 9;
    EXPECT_FALSE(describe_history_key(small).fits);
}

}  // namespace
}  // namespace warden::test
