// The passive reader: its data line is looped back to the receiver, so every character comes
// back. At 115200 baud a character is one 1-Wire time slot (0xFF reads, 0x00 writes a 0) and
// the key decides bit 0 of the echo; at the reset rate (divisor 11, about 10473 baud) 0xF0 is a
// reset pulse whose echo a present key distorts. At any other rate the line is only echoed.
#pragma once

#include "sim/sim_bus.h"
#include "sim/sim_port.h"

namespace warden::sim {

class SimReader final : public SimDevice {
public:
    explicit SimReader(SimBus& bus) : bus_(bus) {}
    void receive(std::uint8_t c, const LineFormat& format, std::vector<RxChar>& out) override;

    // The presence pulse also gives the echo a framing error, followed by one more character.
    bool presence_framing_error = false;

private:
    SimBus& bus_;
};

}  // namespace warden::sim
