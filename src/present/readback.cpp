#include "present/readback.h"

#include "keylink/key_memory.h"

namespace warden {

std::uint8_t config_ser[3] = {};

namespace {

constexpr config_layout full_size_config{644, 323, 4, 2};
constexpr config_layout bank_1024_config{128, 33, 3, 1};
constexpr config_layout bank_1027_config{164, 42, 3, 1};

// Locks numbered below 10 write the shorter bank.
constexpr std::uint32_t short_bank_locks = 10;

// The slot map ends before the serial planes begin.
constexpr bool map_before_planes(const config_layout& l) {
    return l.slot_map + (l.slot_count - 4) * l.bits_per_slot / 8 < l.identities;
}
static_assert(map_before_planes(full_size_config) && map_before_planes(bank_1024_config) &&
              map_before_planes(bank_1027_config));

}  // namespace

void reset_readback() {
    config_ser[0] = config_ser[1] = config_ser[2] = 0;
}

readback_context current_readback() {
    readback_context rb;
    rb.header[0] = config_ser[0];
    rb.header[1] = config_ser[1];
    rb.header[2] = config_ser[2];
    rb.lock = nbr_ser;
    rb.collected = date_h;
    return rb;
}

config_layout config_layout_of(const readback_context& rb) {
    if (rb.header[0] == layout_full_size) return full_size_config;
    return rb.lock < short_bank_locks ? bank_1024_config : bank_1027_config;
}

std::size_t config_image_size(const config_layout& l) {
    // The last serial byte of the last slot is the far end of the layout.
    return l.identities + 1 + 6 * l.slot_count;
}

ring_layout ring_layout_of(const readback_context& rb) {
    if (rb.header[0] == layout_full_size) return {0x1060, (rb.header[1] & 0x08) ? 443 : 112};
    return rb.lock < short_bank_locks ? ring_layout{0x400, 113} : ring_layout{0x403, 112};
}

bool history_needs_warning(const readback_context& rb) {
    return rb.header[0] == layout_unsure_time && rb.lock < unsure_time_locks;
}

}  // namespace warden
