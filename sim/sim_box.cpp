/*
 * Runs the box's dialogue as a state machine fed one received byte at a time. lines() turns a fall
 * of RTS into a fresh start at attention, and idle() lets a cabled lock send unprompted while the
 * dialogue is in lock mode and RTS is off.
 */
#include "sim/sim_box.h"

#include <cmath>

namespace warden::sim {

void SimBox::lines(bool, bool rts) {
    // Only a fall of RTS, from set to cleared, restarts the dialogue; a rise merely silences the
    // receiver.
    if (rts_ && !rts) state_ = State::attention;
    rts_ = rts;
}

void SimBox::idle(std::vector<RxChar>& out) {
    if (state_ == State::lock && lock_ && !rts_) lock_->idle(out);
}

void SimBox::receive(std::uint8_t c, const LineFormat& format, std::vector<RxChar>& out) {
    // At another rate or frame the box's receiver sees only noise.
    if (std::abs(format.baud - 9600.0) > 9600 * 0.03 || format.data_bits != 8 || rts_) return;
    switch (state_) {
        case State::silent:
            return;
        case State::lock:
            if (lock_) lock_->receive(c, out);
            return;
        case State::attention:
            if (c != 0xA5) return;
            out.push_back({0x5A, false});
            state_ = State::mode;
            return;
        case State::mode:
            mode_bytes.push_back(c);
            if (c == 0xAA) {
                out.push_back({static_cast<std::uint8_t>(bus_.reset() ? 0x03 : 0x00), false});
                state_ = State::one_wire;
            } else if (c == 0x55) {
                state_ = State::lock;
                if (lock_) lock_->connect();
            } else {
                state_ = State::silent;
            }
            return;
        case State::one_wire:
            out.push_back({bus_.touch(c), false});
            return;
    }
}

}  // namespace warden::sim
