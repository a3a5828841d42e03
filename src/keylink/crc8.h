// The Dallas/Maxim 1-Wire CRC-8 (x^8 + x^5 + x^4 + 1, least significant bit first, initial 0):
// the check byte of key identities and of the blocks exchanged with a lock.
#pragma once

#include <cstdint>
#include <span>

namespace warden {

// Running CRC-8 of received bytes; whoever starts a checked sequence sets it to 0.
extern std::uint8_t crc_in;

// Adds one byte to crc_in.
void gen_crc_in(std::uint8_t byte);
// The CRC-8 of a byte sequence from 0; 0 over a sequence followed by its own CRC.
std::uint8_t crc8(std::span<const std::uint8_t> bytes);

}  // namespace warden
