/*
 * read_clock calls whichever clock function is installed; the default reads the local time from
 * the platform. install_clock(nullptr) puts the default back.
 */
#include "base/clock.h"

#include <ctime>

namespace warden {

namespace {

date_time platform_clock() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    date_time d;
    d.year = local.tm_year + 1900;
    d.day = static_cast<std::uint8_t>(local.tm_mday);
    d.month = static_cast<std::uint8_t>(local.tm_mon + 1);
    d.hour = static_cast<std::uint8_t>(local.tm_hour);
    d.minute = static_cast<std::uint8_t>(local.tm_min);
    // A leap second of 60 is held at 59; hundredths stay 0.
    d.seconds = static_cast<std::uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    return d;
}

date_time (*clock_source)() = platform_clock;

}  // namespace

date_time read_clock() {
    return clock_source();
}

void install_clock(date_time (*clock)()) {
    clock_source = clock ? clock : platform_clock;
}

}  // namespace warden
