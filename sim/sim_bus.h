// The 1-Wire contact of the reader or the box: at most one key on it, reached by reset pulses and
// time slots (a bit at a time from the passive reader, a byte at a time from the box).
#pragma once

#include <cstdint>
#include <memory>

#include "sim/sim_key.h"

namespace warden::sim {

class SimBus {
public:
    void place(std::shared_ptr<SimKey> key) { key_ = std::move(key); }
    void remove() { key_.reset(); }
    const std::shared_ptr<SimKey>& key() const { return key_; }
    // The key leaves the contact once this many more bytes have passed; -1 never.
    int remove_after_bytes = -1;

    // A reset pulse: true when a key answers with its presence pulse.
    bool reset();
    // One time slot: the host writes a bit (1 also reads); returns the bit on the line.
    bool slot(bool host_bit);
    // A whole byte of eight slots, least significant bit first.
    std::uint8_t touch(std::uint8_t host_byte);

    long resets = 0;  // reset pulses seen
    long slots = 0;   // time slots seen
    long bytes = 0;   // whole bytes passed

private:
    void byte_done(std::uint8_t line);

    std::shared_ptr<SimKey> key_;
    int bit_ = 0;                 // slot within the current byte
    std::uint8_t driven_ = 0xFF;  // what the key drives during the current byte
    std::uint8_t line_ = 0;       // bits of the current byte so far
};

}  // namespace warden::sim
