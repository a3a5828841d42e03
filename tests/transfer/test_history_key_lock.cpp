// End to end: a simulated lock records the keys presented to it, writes its history key in each
// layout, and the key read back on the simulated reader decodes into the lock's keys and events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/parm_ram.h"
#include "keylink/com_port.h"
#include "keylink/key_memory.h"
#include "present/config_lines.h"
#include "present/dates.h"
#include "present/hist_lines.h"
#include "present/readback.h"
#include "scripted_operator.h"
#include "sim/sim_lock.h"
#include "sim/sim_rig.h"
#include "transfer/history_key.h"

namespace warden::test {
namespace {

const sim::Serial prog_a{0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
const sim::Serial prog_b{0x20, 0x21, 0x22, 0x23, 0x24, 0x25};

struct Case {
    const char* name;
    std::uint32_t lock;
    std::uint8_t family;
    sim::HistForm form;
    int bank;  // the bank the reading chooses; -1 when the key is read without a choice
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const Case cases[] = {
    {"FullSize", 0x20000123, 0x0C, sim::HistForm::full_size, -1},
    {"BankOfLock123", 0x20000123, 0x0C, sim::HistForm::bank, 1},
    {"BankOfLock5", 5, 0x0C, sim::HistForm::bank, 1},
    {"Hist16Lock123", 0x20000123, 0x0A, sim::HistForm::bank, -1},
    {"Hist16Lock5", 5, 0x0A, sim::HistForm::bank, -1},
};

// The serial column of a key-event line or of the first key of a configuration line.
std::string serial_column(const std::string& line) {
    return line.substr(19, 12);
}

class LockToKey : public ::testing::TestWithParam<Case> {
protected:
    LockToKey() {
        reset_com_port();
        reset_key_memory();
        reset_readback();
        reset_dates();
        fAbort = 0;
        rig.plug_reader(1);
        date_o = {2026, 12, 11, 0, 15, 0, 0};
    }
    ~LockToKey() override { reset_com_port(); }

    // The lock of the case with three strangers' keys presented, then the history key; an
    // 8 KiB key written in banks first gets the bank of another lock.
    std::shared_ptr<sim::SimKey> written_key() {
        const Case& c = GetParam();
        auto key = std::make_shared<sim::SimKey>(
            c.family, std::array<std::uint8_t, 6>{0x61, 0x62, 0x63, 0x64, 0x65, 0x66});
        if (c.bank > 0) {
            sim::SimLock other(0x30000077);
            other.history_form = c.form;
            EXPECT_EQ(other.present(*key), sim::Presented::history_written);
        }
        sim::SimLock lock(c.lock);
        lock.history_form = c.form;
        lock.set_prog_pair(prog_a, prog_b);
        for (std::uint8_t k = 1; k <= 3; ++k) {
            lock.minutes = static_cast<std::uint16_t>(100 * k);
            sim::SimKey stranger(0x01, {k, 0, 0, 0, 0, 0x40});
            EXPECT_EQ(lock.present(stranger), sim::Presented::refused);
        }
        lock.minutes = 330;
        EXPECT_EQ(lock.present(*key), sim::Presented::history_written);
        return key;
    }

    hist_read_end read(hist_part part) {
        const int bank = GetParam().bank;
        return lec_clef_hist(nullptr, part, [bank] { return bank; }).end;
    }

    ScriptedOperator op;
    sim::SimRig rig;
};

TEST_P(LockToKey, TheEventsReadBackAreTheLocksNewestFirst) {
    rig.place(written_key());
    ASSERT_EQ(read(hist_part::events), hist_read_end::shown);
    EXPECT_TRUE(op.messages.empty());
    const readback_context rb = current_readback();
    EXPECT_EQ(rb.lock, GetParam().lock);
    hist_decoding state;
    std::vector<std::string> serials;
    std::vector<std::string> lines;
    std::string text;
    for (std::uint16_t n = 0; print_hist(text, nullptr, n, ram, rb, state) == 1; ++n) {
        serials.push_back(serial_column(text));
        lines.push_back(text);
    }
    EXPECT_EQ(serials, (std::vector<std::string>{"666564636261", "400000000003", "400000000002",
                                                 "400000000001"}));
    ASSERT_EQ(lines.size(), 4u);
    // Dated from the collection time back through the lock's minute counter.
    EXPECT_NE(lines[0].find("12/11/2026  15H 00"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("12/11/2026  14H 30"), std::string::npos) << lines[1];
}

TEST_P(LockToKey, TheConfigurationReadBackHoldsTheLocksPROGPair) {
    rig.place(written_key());
    ASSERT_EQ(read(hist_part::authorizations), hist_read_end::shown);
    EXPECT_TRUE(op.messages.empty());
    std::string text;
    ASSERT_EQ(print_config(text, nullptr, 0, ram, current_readback()), 1);
    EXPECT_EQ(serial_column(text), "151413121110");
    EXPECT_NE(text.find("252423222120"), std::string::npos) << text;
}

TEST_P(LockToKey, TheChecksumsOfTheLayoutHold) {
    const auto key = written_key();
    const hist_key_report report = describe_history_key(key->memory);
    const Case& c = GetParam();
    EXPECT_EQ(report.full_size, c.form == sim::HistForm::full_size);
    const hist_bank_report& bank =
        report.banks.at(c.bank < 0 ? 0 : static_cast<std::size_t>(c.bank));
    EXPECT_EQ(bank.lock, c.lock);
    EXPECT_EQ(bank.checksums_apply, c.lock >= 10);
    if (bank.checksums_apply) {
        EXPECT_TRUE(bank.config_sum_ok && bank.history_sum_ok);
    }
}

INSTANTIATE_TEST_SUITE_P(Each, LockToKey, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace warden::test
