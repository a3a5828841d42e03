// The block protocol of the interface box once it has handed the line to a lock: the lock's
// announcement, blocks of at most 16 bytes with a CRC-8 each way, and the commands that frame a
// transfer.
#pragma once

#include <cstdint>

#include "base/operator.h"

namespace warden {

// Modes of set_tfr_d.
inline constexpr int tfr_read = 0;
inline constexpr int tfr_write = 1;

// Command addresses (a block of length 0, in write mode).
inline constexpr std::uint16_t cmd_end = 0;          // end of the connection
inline constexpr std::uint16_t cmd_start_image = 1;  // before the image is written
inline constexpr std::uint16_t cmd_read_done = 2;    // after a configuration or history read
inline constexpr std::uint16_t cmd_keep_image = 3;   // after the whole image went across

// Waits, pumping, for the lock to announce itself, then reads its number into nbr_ser: 1, or 0
// when cancelled (silently) or when the announcement was cut short (after telling the operator).
std::uint8_t lec_entet(Owner owner);

// Moves `count` bytes between ram from `index` and the lock from `address`, in blocks, each
// retried until 5 check bytes in a row were wrong. With count 0, sends the command `address`.
// 1 when everything went across; 0 when the box was not ready (told when an owner is given),
// after 5 bad check bytes (always told), or when cancelled. An owner of nullptr is none.
std::uint8_t set_tfr_d(Owner owner, std::uint16_t count, std::uint16_t address, std::uint16_t index,
                       int mode);

// A command: set_tfr_d with no bytes.
std::uint8_t box_command(Owner owner, std::uint16_t address);

}  // namespace warden
