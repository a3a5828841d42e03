#include "sim/sim_reader.h"

#include <cmath>

namespace warden::sim {

namespace {

bool near_rate(std::uint32_t baud, double wanted) {
    return std::abs(baud - wanted) <= wanted * 0.03;
}

constexpr double data_rate = 115200;
constexpr double reset_rate = 115200.0 / 11;
constexpr std::uint8_t reset_char = 0xF0;
constexpr std::uint8_t presence_echo = 0xC0;  // the presence pulse holds bits 4 and 5 low

}  // namespace

void SimReader::receive(std::uint8_t c, const LineFormat& format, std::vector<RxChar>& out) {
    if (near_rate(format.baud, data_rate)) {
        // The start bit opens the slot; a character with bit 0 set releases the line at once,
        // and a key sending 0 keeps it low over the first data bits.
        const bool host_bit = (c & 0x01) != 0;
        const bool line = bus_.slot(host_bit);
        out.push_back({host_bit && !line ? static_cast<std::uint8_t>(c & 0xF8) : c, false});
        return;
    }
    if (near_rate(format.baud, reset_rate) && c == reset_char) {
        if (!bus_.reset()) {
            out.push_back({c, false});
        } else if (presence_framing_error) {
            out.push_back({0x00, true});
            out.push_back({0xFF, false});
        } else {
            out.push_back({presence_echo, false});
        }
        return;
    }
    out.push_back({c, false});
}

}  // namespace warden::sim
