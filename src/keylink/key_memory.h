// Key identity and memory: the buffer that carries every key memory image, lock image and data
// read back, and what the last key operations left.
#pragma once

#include <cstddef>
#include <cstdint>

namespace warden {

inline constexpr std::size_t ram_size = 8192;

// The one buffer for key memory read or written, lock images and data read back from locks.
extern std::uint8_t ram[ram_size];
// Identity of the last key read: family, ROM CRC, serial bytes 2..7 least significant first,
// one unused byte, then the 32-bit number of a family 0x09 key of kind 3, 4 or 8.
extern std::uint8_t code_clef[13];
extern std::uint8_t sum_1;         // sum modulo 256 of the bytes of the last memory read
extern std::uint8_t code_verf[4];  // bank marker read with the lock number of a bank
extern std::uint32_t nbr_ser;      // lock value (model in bits 28..31) of the data in ram

}  // namespace warden
