// A test run once through the passive reader and once through the box, on simulated COM1.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "keylink/com_port.h"
#include "keylink/key_memory.h"
#include "scripted_operator.h"
#include "sim/sim_rig.h"

namespace warden::test {

// Six serial bytes shared by the key tests; the identity tests compare them with code_clef[2..7]
// after lec_ident.
inline constexpr std::array<std::uint8_t, 6> serial_a{0x01, 0xB8, 0x1C, 0x02, 0x00, 0x00};

class OnLink : public ::testing::TestWithParam<std::uint16_t> {
protected:
    // The port and key-memory state is reset and fAbort cleared before plugging, so a cancel or
    // port left by an earlier run cannot leak in. Only the reader is kept in reader; the box is
    // reached through rig.
    void SetUp() override {
        reset_com_port();
        reset_key_memory();
        fAbort = 0;
        if (GetParam() == link_box)
            rig.plug_box(1);
        else
            reader = &rig.plug_reader(1);
        // Key mode must return the plugged link's own code, which stops the test before its body
        // if probing fails.
        ASSERT_EQ(com_init(nullptr, mode_key), GetParam());
    }

    ScriptedOperator op;
    sim::SimRig rig;
    sim::SimReader* reader = nullptr;
};

inline std::string link_name(const ::testing::TestParamInfo<std::uint16_t>& info) {
    return info.param == link_box ? "Box" : "Reader";
}

#define WARDEN_ON_BOTH_LINKS(suite) \
    INSTANTIATE_TEST_SUITE_P(Links, suite, ::testing::Values(link_reader, link_box), link_name)

}  // namespace warden::test
