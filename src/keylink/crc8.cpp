/*
 * Computes the 1-Wire CRC-8 one bit at a time, either as a running value in crc_in fed byte by
 * byte or over a whole span starting from 0.
 */
#include "keylink/crc8.h"

namespace warden {

std::uint8_t crc_in = 0;

namespace {

std::uint8_t crc8_step(std::uint8_t crc, std::uint8_t byte) {
    for (int bit = 0; bit < 8; ++bit) {
        const bool mix = ((crc ^ byte) & 0x01) != 0;
        crc >>= 1;
        // 0x8C is the polynomial reflected for least-significant-bit-first shifting.
        if (mix) crc ^= 0x8C;
        byte >>= 1;
    }
    return crc;
}

}  // namespace

void gen_crc_in(std::uint8_t byte) {
    crc_in = crc8_step(crc_in, byte);
}

std::uint8_t crc8(std::span<const std::uint8_t> bytes) {
    std::uint8_t crc = 0;
    for (const std::uint8_t b : bytes)
        crc = crc8_step(crc, b);
    return crc;
}

}  // namespace warden
