// A simulated lock writing its configuration and its event history to a history key presented
// to it: one full-size record over an 8 KiB key, or the lock's own bank of 2048 bytes.
#pragma once

#include <cstdint>
#include <span>

#include "sim/sim_key.h"

namespace warden::sim {

enum class HistForm {
    full_size,  // the whole key: the lock's configuration and ring as they are, then the tail
    bank,       // a bank: the configuration and ring cut to the bank form of the lock's number
};

// Where a bank lands: the bank the key already holds for this lock, else the first empty one
// (every bank of a key holding a full-size record counts as empty).
//
// `lock_memory` is the lock's memory as the box reads it (at least up to 8181): its configuration
// at 0..4191 in the full-size record form (format byte 9 at 0, the history flags at 2, slot map
// at 4, serial planes after 323), its event ring from 4192 (write position at 4192, slots of 9
// bytes from 4194). `lock` is its lock value. Returns false and leaves the key as it was when the
// form cannot be written there: a full-size record on a 2 KiB key, or no bank left.
bool write_history_key(std::span<const std::uint8_t> lock_memory, std::uint32_t lock, SimKey& key,
                       HistForm form);

// The byte a bank starts with: a lock's data, not a full-size record.
inline constexpr std::uint8_t bank_format = 8;

}  // namespace warden::sim
