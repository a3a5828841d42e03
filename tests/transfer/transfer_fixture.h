// A site for the transfer tests: a database with one Warden2 lock, the simulated box on COM1 with
// that lock on its cable, and an operator who presents the lock's PROG key whenever the box waits
// for it.
#pragma once

#include <gtest/gtest.h>

#include "base/parm_ram.h"
#include "db/records.h"
#include "db_fixtures.h"
#include "fixed_clock.h"
#include "keylink/com_port.h"
#include "keylink/key_memory.h"
#include "present/dates.h"
#include "present/readback.h"
#include "scripted_operator.h"
#include "sim/sim_lock.h"
#include "sim/sim_rig.h"
#include "workdir.h"

namespace warden::test {

inline constexpr std::uint32_t site_lock = 0x2000'0123;  // Warden2 number 291
inline const sim::Serial prog_a{0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
inline const sim::Serial prog_b{0x20, 0x21, 0x22, 0x23, 0x24, 0x25};

class TransferSite : public ::testing::Test {
protected:
    TransferSite() : lock(site_lock) {
        reset_com_port();
        reset_key_memory();
        reset_readback();
        reset_dates();
        install_clock(fixed_clock);
        fAbort = 0;
        lock.set_prog_pair(prog_a, prog_b);
        build_database({}, {lock_record(site_lock, "PORTE")}, {});
        set_current_record(0);
        op.on_pump = [this] {
            if (present_prog && lock.waiting_for_prog()) lock.present(*prog);
        };
        // A lock that never answers would keep the program waiting: the operator gives up.
        op.cancel_at_pump = 5000;
    }
    ~TransferSite() override { reset_dates(); }

    sim::SimBox& cable_box(int com = 1) {
        sim::SimBox& box = rig.plug_box(com);
        box.cable(&lock);
        return box;
    }

    // The date of the last transfer in the lock record: day, month, 16-bit year.
    std::vector<std::uint8_t> transfer_date() {
        const std::uint8_t* r = ser(0) + ser_rec::transfer;
        return {r, r + 4};
    }

    int window = 0;
    Owner const owner = &window;  // the window the operation belongs to
    TempWorkdir dir;
    ScriptedOperator op;
    sim::SimRig rig;
    sim::SimLock lock;
    std::shared_ptr<sim::SimKey> prog = sim::SimKey::kind_key(0, 0, prog_a);
    bool present_prog = true;
};

inline const std::vector<std::uint8_t> no_date{0, 0, 0, 0};
inline const std::vector<std::uint8_t> today{7, 3, 0xDD, 0x07};  // 7/3/2013

}  // namespace warden::test
