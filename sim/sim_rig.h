// A whole simulated installation for the key link: up to four ports COM1..COM4, each empty
// (the port does not exist), silent (it exists and nothing answers), or holding the passive
// reader or the interface box; one key contact shared by them; modeled time. While a rig lives,
// com_init opens its ports instead of the machine's.
#pragma once

#include <array>
#include <memory>

#include "sim/sim_box.h"
#include "sim/sim_bus.h"
#include "sim/sim_key.h"
#include "sim/sim_port.h"
#include "sim/sim_reader.h"

namespace warden::sim {

class SimRig {
public:
    SimRig();
    ~SimRig();
    SimRig(const SimRig&) = delete;
    SimRig& operator=(const SimRig&) = delete;

    SimReader& plug_reader(int com);
    SimBox& plug_box(int com);
    void plug_silent(int com);  // a port that opens but where nothing answers

    PortFaults& faults(int com) { return slot(com).faults; }
    bool is_open(int com) { return slot(com).open; }

    // The key on the contact; returns it for further set-up.
    std::shared_ptr<SimKey> place(std::shared_ptr<SimKey> key);
    std::shared_ptr<SimKey> place(std::uint8_t family, std::array<std::uint8_t, 6> serial);
    void remove() { bus.remove(); }

    SimBus bus;
    SimClock clock;
    PortStats stats;

private:
    struct Slot {
        bool exists = false;
        bool open = false;
        std::unique_ptr<SimDevice> device;
        PortFaults faults;
    };
    Slot& slot(int com) { return slots_.at(static_cast<std::size_t>(com - 1)); }
    std::unique_ptr<SerialPort> open(int com);

    std::array<Slot, 4> slots_;
};

}  // namespace warden::sim
