// The present moment: a date followed by a time as the platform gives them, read through a clock
// that tests replace by a fixed one.
#pragma once

#include <cstdint>

namespace warden {

struct date_time {
    std::int32_t year = 0;
    std::uint8_t day = 0;    // 1..31
    std::uint8_t month = 0;  // 1..12
    std::uint8_t minute = 0;
    std::uint8_t hour = 0;
    std::uint8_t hundredths = 0;
    std::uint8_t seconds = 0;
};

// The present local date and time. Tests install a fixed clock; nullptr restores the platform's.
date_time read_clock();
void install_clock(date_time (*clock)());

}  // namespace warden
