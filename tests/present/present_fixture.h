// Every present test starts from empty globals: database, ram, header bytes, dates and flags.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/parm_ram.h"
#include "db/database.h"
#include "keylink/key_memory.h"
#include "present/dates.h"
#include "present/hist_lines.h"
#include "present/readback.h"
#include "scripted_operator.h"

namespace warden::test {

class PresentTest : public ::testing::Test {
protected:
    PresentTest() { clear(); }
    ~PresentTest() override { clear(); }

    static void clear() {
        reset_database();
        reset_dates();
        reset_readback();
        reset_hist_decoding();
        std::memset(parm_ram, 0, sizeof parm_ram);
        std::memset(ram, 0, sizeof ram);
        nbr_ser = 0;
    }

    ScriptedOperator op;
};

inline date_time make_date(int day, int month, int year, int hour = 0, int minute = 0) {
    date_time d;
    d.day = static_cast<std::uint8_t>(day);
    d.month = static_cast<std::uint8_t>(month);
    d.year = year;
    d.hour = static_cast<std::uint8_t>(hour);
    d.minute = static_cast<std::uint8_t>(minute);
    return d;
}

// The fixed moment the tests' clock shows: 7 March 2013, 14:05.
inline date_time fixed_clock() {
    return make_date(7, 3, 2013, 14, 5);
}

}  // namespace warden::test
