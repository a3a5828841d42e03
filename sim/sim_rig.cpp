/*
 * Builds a simulated installation and installs open() as the port opener while it lives, so
 * com_init gets SimPorts over these slots. Each device shares the rig's bus, and every port shares
 * its clock and stats. The destructor resets the COM port first, because that port holds
 * references into this rig, and then removes the opener.
 */
#include "sim/sim_rig.h"

#include "keylink/com_port.h"

namespace warden::sim {

SimRig::SimRig() {
    set_port_opener([this](int com) { return open(com); });
}

SimRig::~SimRig() {
    // The port com_init left open refers to this rig.
    reset_com_port();
    set_port_opener({});
}

SimReader& SimRig::plug_reader(int com) {
    auto reader = std::make_unique<SimReader>(bus);
    SimReader& ref = *reader;
    slot(com).exists = true;
    slot(com).device = std::move(reader);
    return ref;
}

SimBox& SimRig::plug_box(int com) {
    auto box = std::make_unique<SimBox>(bus);
    SimBox& ref = *box;
    slot(com).exists = true;
    slot(com).device = std::move(box);
    return ref;
}

void SimRig::plug_silent(int com) {
    slot(com).exists = true;
    slot(com).device.reset();
}

std::shared_ptr<SimKey> SimRig::place(std::shared_ptr<SimKey> key) {
    bus.place(key);
    return key;
}

std::shared_ptr<SimKey> SimRig::place(std::uint8_t family, std::array<std::uint8_t, 6> serial) {
    return place(std::make_shared<SimKey>(family, serial));
}

std::unique_ptr<SerialPort> SimRig::open(int com) {
    // Numbers outside 1..4 are refused before slot(), whose at() would throw.
    if (com < 1 || com > 4) return nullptr;
    Slot& s = slot(com);
    // Ports open exclusively: a port still held is refused like a real one.
    if (!s.exists || s.open) return nullptr;
    return std::make_unique<SimPort>(clock, s.device.get(), s.faults, stats, s.open);
}

}  // namespace warden::sim
