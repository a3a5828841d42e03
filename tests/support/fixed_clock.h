// Moments for the tests' clock and for typed or collected dates.
#pragma once

#include <cstdint>

#include "base/clock.h"

namespace warden::test {

inline date_time make_date(int day, int month, int year, int hour = 0, int minute = 0) {
    date_time d;
    d.day = static_cast<std::uint8_t>(day);
    d.month = static_cast<std::uint8_t>(month);
    d.year = year;
    d.hour = static_cast<std::uint8_t>(hour);
    d.minute = static_cast<std::uint8_t>(minute);
    return d;
}

// The fixed moment the tests' clock shows: 7 March 2013, 14:05.
inline date_time fixed_clock() {
    return make_date(7, 3, 2013, 14, 5);
}

}  // namespace warden::test
