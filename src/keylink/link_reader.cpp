// The passive reader: the program makes the 1-Wire slots out of serial characters. At 115200
// baud a character's start bit is a time slot: 0xFF writes a 1 and lets the key pull bit 0 of
// the echo low (a read), 0x00 writes a 0. A 0xF0 at divisor 11 (about 10473 baud) is the reset
// pulse; a key's presence pulse distorts its echo.
#include <algorithm>
#include <vector>

#include "keylink/crc8.h"
#include "keylink/link.h"

namespace warden {

namespace {

const LineFormat data_speed{115200, 8, false, 1};
const LineFormat reset_speed{10473, 8, false, 1};  // 115200 / 11
constexpr std::uint8_t reset_char = 0xF0;
constexpr int time_out_ticks = 2;
// Bytes sent per write: the echoes of a block come back together, so a long read pays one
// turnaround per block instead of one per slot.
constexpr std::size_t block_bytes = 64;

void data_speed_setup(SerialPort& port) {
    port.drain();
    port.set_format(data_speed);
    port.set_dtr(true);
    port.set_rts(true);
}

bool read_one(SerialPort& port, std::uint64_t deadline, RxChar& c) {
    const std::uint64_t now = port.now_us();
    return now < deadline && port.read(std::span(&c, 1), deadline - now) == 1;
}

std::uint8_t reader_reset(SerialPort& port) {
    data_speed_setup(port);
    const std::uint64_t deadline = tick_deadline_us(port, time_out_ticks);
    port.drain();
    port.flush_input();
    port.set_format(reset_speed);
    const std::uint8_t pulse = reset_char;
    std::uint8_t result = reset_no_key;
    RxChar echo;
    if (!port.write(std::span(&pulse, 1)) || !read_one(port, deadline, echo)) {
        result = reset_silent;
    } else if (echo.value != reset_char) {
        result = reset_key;
        // A presence pulse long enough to make a framing error or a break leaves one more
        // character behind it.
        if (echo.fault) {
            port.drain();
            if (!read_one(port, deadline, echo)) result = reset_silent;
        }
    }
    port.set_format(data_speed);
    return result;
}

void exchange_block(SerialPort& port, std::span<std::uint8_t> bytes) {
    std::vector<std::uint8_t> slots;
    slots.reserve(bytes.size() * 8);
    for (const std::uint8_t b : bytes)
        for (int bit = 0; bit < 8; ++bit)
            slots.push_back(((b >> bit) & 1) != 0 ? 0xFF : 0x00);
    port.drain();
    port.flush_input();
    const double line_us = static_cast<double>(slots.size()) * port.format().char_us();
    const std::uint64_t deadline = tick_deadline_us(port, time_out_ticks, line_us);
    std::vector<RxChar> echoes(slots.size());
    std::size_t got = 0;
    if (port.write(slots)) {
        const std::uint64_t now = port.now_us();
        if (now < deadline) got = port.read(echoes, deadline - now);
    }
    // A byte whose eight echoes did not all come back in time reads 0xFF.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (got < (i + 1) * 8) {
            bytes[i] = 0xFF;
            continue;
        }
        std::uint8_t read = 0;
        for (int bit = 0; bit < 8; ++bit) {
            read >>= 1;
            if (echoes[i * 8 + bit].value & 0x01) read |= 0x80;
        }
        bytes[i] = read;
        gen_crc_in(read);
    }
}

void reader_exchange(SerialPort& port, std::span<std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), block_bytes);
        exchange_block(port, bytes.first(n));
        bytes = bytes.subspan(n);
    }
}

}  // namespace

const LinkRoutines reader_link{reader_reset, reader_exchange};

}  // namespace warden
