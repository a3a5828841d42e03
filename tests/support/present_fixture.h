// Every present test starts from empty globals: database, ram, header bytes, dates and flags.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "base/parm_ram.h"
#include "db/database.h"
#include "fixed_clock.h"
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
        std::memset(parm_ram, 0, sizeof parm_ram);
        std::memset(ram, 0, sizeof ram);
        nbr_ser = 0;
    }

    ScriptedOperator op;
};

}  // namespace warden::test
