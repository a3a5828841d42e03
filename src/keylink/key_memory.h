// Key identity and memory: the buffer that carries every key memory image, lock image and data
// read back, what the last key operations left, and the operations on the key on the link.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/operator.h"

namespace warden {

inline constexpr std::size_t ram_size = 8192;

// The one buffer for key memory read or written, lock images and data read back from locks.
extern std::uint8_t ram[ram_size];
// Identity of the last key read: family, ROM CRC, serial bytes 2..7 least significant first,
// one unused byte, then the 32-bit number of a family 0x09 key of kind 3, 4 or 8 (little-endian,
// as every 32-bit value in memory).
extern std::uint8_t code_clef[13];
extern std::uint8_t sum_1;         // sum modulo 256 of the bytes of the last memory read
extern std::uint8_t code_verf[4];  // bank marker read with the lock number of a bank
extern std::uint32_t nbr_ser;      // lock value (model in bits 28..31) of the data in ram

// The owner given to lec_ram_clef for a silent read: no progress window, no pump.
inline Owner const silent_read = reinterpret_cast<Owner>(~std::uintptr_t{0});

// Reads the identity of the key into code_clef (and the first 35 bytes of a family 0x09 key into
// ram), asking for the key while none is there: 0, or -1 once the operator was told why not.
std::int16_t lec_ident(Owner owner);
// Reads key addresses start..end-1 into ram from byte 0, with sum_1 their sum; with a title,
// under a cancellable progress window. 2, -1 when cancelled, or the reset code when no key.
std::int16_t lec_ram_clef(Owner owner, int start, int end, const char* title);
// Writes ram[start..end-1] to the key from `address` through the scratchpad, page piece by page
// piece, checking each piece before it is copied; ram[sum_index] collects the sum of the bytes
// sent before it (zeroed first when owner is not null). 1, 0 when a piece failed 5 times, or
// the reset code when no key.
std::int16_t writ_clef_64K(Owner owner, int start, int end, int address, int sum_index);
// 2 when the key byte at `address` is `expected`, -1 when not, or the reset code.
std::int16_t verf_sum(int address, std::uint8_t expected);
// Reads the marker code_verf and the lock value nbr_ser of a memory-key bank: 2, 0 when the
// bank is empty (its first byte is 0), or the reset code.
std::int16_t lec_nbr_ser(int base, int offset);
// Clears the first byte of the five bank markers: 1, 0 when one failed 5 times, or the reset code.
std::int16_t rst_clef_64k();
// Kind of the family 0x09 key just identified, as its type code (kind + 112); code_clef bytes
// 9..12 get its number for kinds 3, 4 and 8. The read's code when the read fails.
std::int16_t verf_polyn();

// Clears the buffer and what the last operations left, as at start-up.
void reset_key_memory();

}  // namespace warden
