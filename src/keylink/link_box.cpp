// The interface box makes the 1-Wire slots itself: one byte out, one answer byte back, at 9600
// baud. A reset is the dialogue 0xA5 -> 0x5A, 0xAA -> 0x03 (key present) or another byte (none),
// after the line changes that tell the box a new dialogue begins.
#include "keylink/link.h"

namespace warden {

namespace {

const LineFormat box_speed{9600, 8, false, 1};
constexpr int time_out_ticks = 5;

std::uint8_t box_byte(SerialPort& port, std::uint8_t byte) {
    port.drain();
    port.flush_input();
    RxChar answer;
    const std::uint64_t deadline = tick_deadline_us(port, time_out_ticks);
    if (!port.write(std::span(&byte, 1))) return 0xFF;
    const std::uint64_t now = port.now_us();
    if (now >= deadline || port.read(std::span(&answer, 1), deadline - now) != 1) return 0xFF;
    return answer.value;
}

std::uint8_t box_reset(SerialPort& port) {
    port.drain();
    port.set_format(box_speed);
    port.set_dtr(true);
    port.set_rts(true);
    port.sleep_until_us(static_cast<std::uint64_t>((tick_count(port) + 2) * tick_us));
    port.set_rts(false);
    port.drain();
    if (box_byte(port, 0xA5) != 0x5A) return reset_silent;
    return box_byte(port, 0xAA) == 0x03 ? reset_key : reset_no_key;
}

void box_exchange(SerialPort& port, std::span<std::uint8_t> bytes) {
    for (std::uint8_t& b : bytes)
        b = box_byte(port, b);
}

}  // namespace

const LinkRoutines box_link{box_reset, box_exchange};

}  // namespace warden
