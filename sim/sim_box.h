// The interface box, at 9600 baud. It listens only while RTS is off, and a fall of RTS (set, then
// cleared) opens a new dialogue: 0xA5 is answered 0x5A, then the mode byte says what follows:
// 0xAA resets the 1-Wire line (answer 0x03 when a key is present, 0x00 otherwise) and every later
// byte is one 1-Wire byte, answered with the byte read; 0x55 hands the line to the lock cabled to
// the box, which from then on hears every byte and answers through the box (with no lock cabled
// those bytes go unanswered). So a data byte is never taken for a reset request.
#pragma once

#include <vector>

#include "sim/sim_bus.h"
#include "sim/sim_lock.h"
#include "sim/sim_port.h"

namespace warden::sim {

class SimBox final : public SimDevice {
public:
    explicit SimBox(SimBus& bus) : bus_(bus) {}
    void receive(std::uint8_t c, const LineFormat& format, std::vector<RxChar>& out) override;
    void lines(bool dtr, bool rts) override;
    void idle(std::vector<RxChar>& out) override;
    bool answers_take_line_time() const override { return true; }

    // The lock on the box's RS cable; nullptr when none.
    void cable(SimLock* lock) { lock_ = lock; }

    std::vector<std::uint8_t> mode_bytes;  // every mode byte received, in order

private:
    enum class State { silent, attention, mode, one_wire, lock };

    SimBus& bus_;
    SimLock* lock_ = nullptr;
    State state_ = State::silent;
    bool rts_ = false;
};

}  // namespace warden::sim
