// What was read back from a lock, a history key or the interface box, as the configuration and
// event lines decode it: the header bytes of the source, and the layouts they select in ram.
#pragma once

#include <cstddef>
#include <cstdint>

namespace warden {

// Bytes 0, 2 and 3 of the source's memory: byte 0 the layout marker (9 for the full-size record),
// byte 1 the history flags (bit 3: the long ring), byte 2 the customer access-key family.
extern std::uint8_t config_ser[3];

inline constexpr std::uint8_t layout_full_size = 9;
// A source whose events may predate a lost time base: its list starts with a warning line.
inline constexpr std::uint8_t layout_unsure_time = 8;
inline constexpr std::uint32_t unsure_time_locks = 450;

// Clears config_ser; tests call it between cases.
void reset_readback();

// Where a configuration keeps its slots: S slots, the serial planes after byte D, the slot map
// at byte M with 2 or 1 bits per slot.
struct config_layout {
    std::size_t slots;
    std::size_t identities;
    std::size_t slot_map;
    unsigned bits_per_slot;
};

// The layout of the configuration in ram, from config_ser and nbr_ser.
config_layout current_config_layout();

// The event ring of a history in ram: addresses in the lock's memory minus `base` are offsets in
// ram; the ring has `slots` records of 9 bytes from offset 2.
struct ring_layout {
    std::int32_t base;
    std::int32_t slots;
};

ring_layout current_ring_layout();

// True when the event list of the history in ram begins with the warning line.
bool history_needs_warning();

}  // namespace warden
