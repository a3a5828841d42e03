// Any baud rate on a Linux terminal, through termios2 (the rate itself, not a Bxxx constant).
// Kept apart because the kernel's termios2 header cannot live beside <termios.h>.
#pragma once

#include <cstdint>

namespace warden {

// Sets both directions to the rate; false when the device refuses it.
bool set_custom_rate(int fd, std::uint32_t baud);
// The output rate the device reports, 0 when it cannot be read.
std::uint32_t read_rate(int fd);

}  // namespace warden
