// The serial port of the machine through termios: COM1..COM4 are /dev/ttyS0..3 unless
// WARDEN_COM1..4 names another device (a USB adapter, a pseudo-terminal).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "keylink/serial_port.h"

namespace warden {

// The device of port COMn, n = 1..4.
std::string com_device(int n);

class TermiosPort final : public SerialPort {
public:
    // Opens the device exclusively, raw, with framing errors and breaks marked; nullptr when it
    // does not exist, is not a terminal or is held by another program.
    static std::unique_ptr<TermiosPort> open(const std::string& device);
    ~TermiosPort() override;
    TermiosPort(const TermiosPort&) = delete;
    TermiosPort& operator=(const TermiosPort&) = delete;

    bool set_format(const LineFormat& format) override;
    void set_rts(bool on) override;
    void set_dtr(bool on) override;
    bool write(std::span<const std::uint8_t> chars) override;
    std::size_t read(std::span<RxChar> out, std::uint64_t timeout_us) override;
    void drain() override;
    void flush_input() override;
    std::uint64_t now_us() override;
    void sleep_until_us(std::uint64_t when) override;

private:
    explicit TermiosPort(int fd) : fd_(fd) {}
    void set_line(int line, bool on);
    // Takes the next character out of the marked input; false when it is not complete yet.
    bool take_char(RxChar& out);

    int fd_;
    // Input bytes received but not yet decoded: a mark (0xFF 0x00 c or 0xFF 0xFF) may arrive in
    // pieces.
    std::deque<std::uint8_t> marked_;
};

}  // namespace warden
