/*
 * Sets the frame and any rate on a Linux terminal through the termios2 requests, keeping the other
 * flags as read, and reads back the output rate.
 */
#include "keylink/termios_rate.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace warden {

namespace {

// Any count other than 5, 6 or 7 falls to 8 bits.
tcflag_t size_flag(std::uint8_t data_bits) {
    switch (data_bits) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        default:
            return CS8;
    }
}

}  // namespace

bool set_termios2_format(int fd, const LineFormat& format) {
    termios2 tio{};
    if (ioctl(fd, TCGETS2, &tio) != 0) return false;
    // Both speed fields are cleared (the input one sits IBSHIFT bits up); BOTHER then makes the
    // kernel use c_ispeed and c_ospeed as literal rates, e.g. 10473.
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= size_flag(format.data_bits) | BOTHER | (BOTHER << IBSHIFT);
    if (format.parity) tio.c_cflag |= PARENB;
    if (format.stop_bits == 2) tio.c_cflag |= CSTOPB;
    tio.c_ispeed = format.baud;
    tio.c_ospeed = format.baud;
    return ioctl(fd, TCSETS2, &tio) == 0;
}

std::uint32_t read_rate(int fd) {
    termios2 tio{};
    if (ioctl(fd, TCGETS2, &tio) != 0) return 0;
    return tio.c_ospeed;
}

}  // namespace warden
