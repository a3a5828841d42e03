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

// The last serial byte of the last slot, and the last slot map byte, lie inside ram whatever
// the header says: the layouts are fixed.
constexpr bool fits_ram(const config_layout& l) {
    const std::size_t last_serial = l.identities + 1 + 5 * l.slots + l.slots - 1;
    const std::size_t last_map = l.slot_map + (l.slots - 4) * l.bits_per_slot / 8;
    return last_serial < ram_size && last_map < l.identities;
}
static_assert(fits_ram(full_size_config) && fits_ram(bank_1024_config) &&
              fits_ram(bank_1027_config));

}  // namespace

void reset_readback() {
    config_ser[0] = config_ser[1] = config_ser[2] = 0;
}

config_layout current_config_layout() {
    if (config_ser[0] == layout_full_size) return full_size_config;
    return nbr_ser < short_bank_locks ? bank_1024_config : bank_1027_config;
}

ring_layout current_ring_layout() {
    if (config_ser[0] == layout_full_size) return {0x1060, (config_ser[1] & 0x08) ? 443 : 112};
    return nbr_ser < short_bank_locks ? ring_layout{0x400, 113} : ring_layout{0x403, 112};
}

bool history_needs_warning() {
    return config_ser[0] == layout_unsure_time && nbr_ser < unsure_time_locks;
}

}  // namespace warden
