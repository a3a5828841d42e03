// Any baud rate on a Linux terminal, through termios2 (the rate itself, not a Bxxx constant).
// Kept apart because the kernel's termios2 header cannot live beside <termios.h>.
#pragma once

#include <cstdint>

#include "keylink/serial_port.h"

namespace warden {

// Sets the frame and the rate of both directions in one request; false when the device refuses.
bool set_termios2_format(int fd, const LineFormat& format);
// The output rate the device reports, 0 when it cannot be read.
std::uint32_t read_rate(int fd);

}  // namespace warden
