/*
 * Writes one 9-byte event into a lock's event ring and moves the ring's stored write position on.
 */
#include "sim/sim_lock.h"

#include <algorithm>

namespace warden::sim {

namespace {

constexpr std::size_t record_size = 9;
constexpr std::uint8_t wrapped = 0x80;

}  // namespace

void record_event(EventRing ring, std::uint16_t minutes, std::uint8_t code, const Serial& serial) {
    const std::size_t end = 2 + record_size * static_cast<std::size_t>(ring.slots);
    // The stored position is a lock address; subtracting base turns it into an offset into bytes.
    const int position = ((ring.bytes[0] & 0x7F) << 8 | ring.bytes[1]) - ring.base;
    // An unset or stray write position starts the ring again at its first slot.
    std::size_t at = 2;
    // Only a record boundary inside the ring is kept. With 443 slots, end is 3989 and the last
    // record starts at 3980.
    if (position >= 2 && static_cast<std::size_t>(position) + record_size <= end &&
        (position - 2) % record_size == 0)
        at = static_cast<std::size_t>(position);
    bool wrap = (ring.bytes[0] & wrapped) != 0;

    std::uint8_t* event = ring.bytes.data() + at;
    event[0] = static_cast<std::uint8_t>(minutes);
    event[1] = static_cast<std::uint8_t>(minutes >> 8);
    event[2] = code;
    std::copy(serial.begin(), serial.end(), event + 3);

    at += record_size;
    // Past the last record the position returns to 2, and the wrapped bit stays set from then on.
    if (at >= end) {
        at = 2;
        wrap = true;
    }
    const auto next = static_cast<std::uint16_t>(ring.base + at);
    ring.bytes[0] = static_cast<std::uint8_t>(((next >> 8) & 0x7F) | (wrap ? wrapped : 0));
    ring.bytes[1] = static_cast<std::uint8_t>(next);
}

}  // namespace warden::sim
