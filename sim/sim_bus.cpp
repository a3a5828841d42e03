/*
 * Models the bus at bit level. touch splits a byte into eight slots, least significant first, and
 * each slot ANDs the host's bit with the bit the key drives. A 1 slot therefore reads the key,
 * while a 0 slot always reads 0.
 */
#include "sim/sim_bus.h"

namespace warden::sim {

bool SimBus::reset() {
    ++resets;
    bit_ = 0;
    line_ = 0;
    if (!key_) return false;
    key_->reset();
    return true;
}

bool SimBus::slot(bool host_bit) {
    ++slots;
    // The key is asked for its byte once, at the first slot; with no key, driven_ is 0xFF and
    // every slot returns the host's own bit.
    if (bit_ == 0) driven_ = key_ ? key_->drive() : 0xFF;
    const bool bit = host_bit && ((driven_ >> bit_) & 1) != 0;
    if (bit) line_ |= static_cast<std::uint8_t>(1u << bit_);
    if (++bit_ == 8) {
        const std::uint8_t line = line_;
        bit_ = 0;
        line_ = 0;
        byte_done(line);
    }
    return bit;
}

std::uint8_t SimBus::touch(std::uint8_t host_byte) {
    std::uint8_t got = 0;
    for (int i = 0; i < 8; ++i)
        if (slot(((host_byte >> i) & 1) != 0)) got |= static_cast<std::uint8_t>(1u << i);
    return got;
}

void SimBus::byte_done(std::uint8_t line) {
    ++bytes;
    if (key_) key_->took(line);
    if (remove_after_bytes > 0 && --remove_after_bytes == 0) {
        remove_after_bytes = -1;
        key_.reset();
    }
}

}  // namespace warden::sim
