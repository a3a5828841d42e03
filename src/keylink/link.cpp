/*
 * Sends reset and byte exchanges to the routines of the link that com_init found, chosen by
 * stype_lect, and converts port time to ticks. With no open port or an unknown link kind, a reset
 * returns reset_no_port and an exchange reads back all 0xFF.
 */
#include "keylink/link.h"

#include <cmath>

#include "base/operator.h"
#include "keylink/com_port.h"

namespace warden {

namespace {

const LinkRoutines* current_link() {
    if (!idComDev) return nullptr;
    switch (stype_lect) {
        case link_reader:
            return &reader_link;
        case link_box:
            return &box_link;
        default:
            return nullptr;
    }
}

}  // namespace

std::uint64_t tick_count(SerialPort& port) {
    return static_cast<std::uint64_t>(static_cast<double>(port.now_us()) / tick_us);
}

std::uint64_t tick_deadline_us(SerialPort& port, int ticks, double extra_us) {
    const double start = static_cast<double>(port.now_us()) + extra_us;
    const double note = std::floor(start / tick_us) + ticks;
    // The deadline is the end of the tick that lies `ticks` after the tick holding now plus
    // extra_us. Were tick_us 1000, now 2500 and ticks 2 would give note 4 and a deadline of 5000
    // µs.
    return static_cast<std::uint64_t>(std::ceil((note + 1) * tick_us));
}

std::uint8_t touchreset() {
    const LinkRoutines* link = current_link();
    return link ? link->reset(*idComDev) : reset_no_port;
}

std::uint8_t reset_loop() {
    std::uint8_t result = reset_no_key;
    // Up to five resets, stopping at the first that finds a key; otherwise the last reset's code
    // is returned.
    for (int tries = 0; tries < 5 && result != reset_key; ++tries)
        result = touchreset();
    return result;
}

std::uint8_t touchbyte(std::uint8_t byte) {
    touchblock(std::span(&byte, 1));
    return byte;
}

void touchblock(std::span<std::uint8_t> bytes) {
    if (const LinkRoutines* link = current_link()) {
        link->exchange(*idComDev, bytes);
        return;
    }
    // With no link, every byte reads back as 0xFF, so callers never see stale buffer contents.
    for (std::uint8_t& b : bytes)
        b = 0xFF;
}

// Asked by the key prompts every 250 ms.
bool key_placed() {
    return touchreset() == reset_key;
}

}  // namespace warden
