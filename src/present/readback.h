// What was read back from a lock, a history key or the interface box, as the configuration and
// event lines decode it: the header bytes of the source, the lock it belongs to, when it was
// collected, and the layouts these select in the image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "present/dates.h"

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

// Everything the decoders read besides the image itself.
struct readback_context {
    std::uint8_t header[3] = {};  // as config_ser
    std::uint32_t lock = 0;       // lock value (model in bits 28..31), as nbr_ser
    date_time collected;          // when the history was collected, as date_h
};

// The context the program keeps in its globals: config_ser, nbr_ser and date_h.
readback_context current_readback();

// Where a configuration keeps its slots: S slots, the serial planes after byte D, the slot map
// at byte M with 2 or 1 bits per slot.
struct config_layout {
    std::size_t slot_count;
    std::size_t identities;
    std::size_t slot_map;
    unsigned bits_per_slot;
};

// The layout of a configuration read back with that context.
config_layout config_layout_of(const readback_context& rb);

// Bytes an image must hold for every slot of the layout to lie inside it.
std::size_t config_image_size(const config_layout& l);

// The event ring of a history: addresses in the lock's memory minus `base` are offsets in the
// image; the ring has `slot_count` records of 9 bytes from offset 2.
struct ring_layout {
    std::int32_t base;
    std::int32_t slot_count;
};

ring_layout ring_layout_of(const readback_context& rb);

// True when the event list of such a history begins with the warning line.
bool history_needs_warning(const readback_context& rb);

// One line decoded from an image, with its column stops 0 to 5.
struct readback_line {
    std::string text;
    std::array<std::uint8_t, 6> stops{};
};

}  // namespace warden
