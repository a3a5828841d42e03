// The 1-Wire primitives over the link com_init found. Each link kind is one entry of a table of
// routines (reset, byte exchange); everything above them works the same on either link.
#pragma once

#include <cstdint>
#include <span>

#include "keylink/serial_port.h"

namespace warden {

// Results of touchreset.
inline constexpr std::uint8_t reset_no_key = 0;   // the adapter answered, no key did
inline constexpr std::uint8_t reset_key = 2;      // a key is present
inline constexpr std::uint8_t reset_silent = 3;   // the adapter did not answer
inline constexpr std::uint8_t reset_no_port = 4;  // no port is open

struct LinkRoutines {
    // A reset pulse and presence detection: one of the results above, never reset_no_port.
    std::uint8_t (*reset)(SerialPort& port);
    // Sends each byte and puts the byte read in its place (sending 0xFF reads a byte); a byte
    // whose answer does not come in time reads 0xFF.
    void (*exchange)(SerialPort& port, std::span<std::uint8_t> bytes);
};

extern const LinkRoutines reader_link;  // the passive reader: time slots made of characters
extern const LinkRoutines box_link;     // the interface box: one answer byte per byte

std::uint8_t touchreset();
// Sends a byte and returns the byte read meanwhile.
std::uint8_t touchbyte(std::uint8_t byte);
// touchbyte over a whole sequence, in place; the reader sends it in blocks of slots.
void touchblock(std::span<std::uint8_t> bytes);

// Resets up to 5 times until a key answers; the last result.
std::uint8_t reset_loop();

// The coarse clock of the link's time-outs: about 55 ms a tick (18.2 a second).
inline constexpr double tick_us = 1e6 / 18.2065;
std::uint64_t tick_count(SerialPort& port);
// When a time-out of `ticks` noted now has passed: the tick counter has gone beyond now + ticks.
std::uint64_t tick_deadline_us(SerialPort& port, int ticks, double extra_us = 0);

}  // namespace warden
