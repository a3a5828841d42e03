// The serial port as the key link sees it: rate and frame, the modem lines, characters out and
// in under a time-out, and the port's own clock. The real port is termios; the simulated hardware
// offers the same interface, with modeled time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace warden {

struct LineFormat {
    std::uint32_t baud = 9600;
    std::uint8_t data_bits = 8;
    bool parity = false;  // parity bits are never used on this link; kept for the character time
    std::uint8_t stop_bits = 1;

    // Bits on the line for one character: start bit, data, parity, stop bits.
    std::uint32_t bits_per_char() const { return 1u + data_bits + (parity ? 1u : 0u) + stop_bits; }
    // Time one character takes on the line, in microseconds.
    double char_us() const { return 1e6 * bits_per_char() / baud; }
};

// One received character and whether the receiver saw a framing error or a break on it.
struct RxChar {
    std::uint8_t value = 0;
    bool fault = false;
};

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Rate and frame of both directions. False when the device refuses them outright.
    virtual bool set_format(const LineFormat& format) = 0;
    const LineFormat& format() const { return format_; }
    virtual void set_rts(bool on) = 0;
    virtual void set_dtr(bool on) = 0;

    // Queues the characters for sending; false when the port would not take them.
    virtual bool write(std::span<const std::uint8_t> chars) = 0;
    // Receives up to out.size() characters, waiting at most timeout_us in all; returns how many
    // arrived.
    virtual std::size_t read(std::span<RxChar> out, std::uint64_t timeout_us) = 0;
    // Waits until every character written has left the transmitter.
    virtual void drain() = 0;
    // Drops every character received and not yet read.
    virtual void flush_input() = 0;

    // The port's clock in microseconds (steady; modeled time on a simulated port) and a wait on it.
    virtual std::uint64_t now_us() = 0;
    virtual void sleep_until_us(std::uint64_t when) = 0;

protected:
    LineFormat format_;
};

}  // namespace warden
