/*
 * Supplies the read-back fuzzers with three things: a database loaded once per process, a
 * calendar-valid date built from six arbitrary bytes, and a driver that asks the configuration and
 * history decoders for successive lines until they report no more. Every call shares one text
 * buffer and stops array. The history calls are also all handed the same hist_decoding state, so
 * the lines are requested in increasing index order.
 */
#include "readback_lines.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "db/database.h"
#include "db_fixtures.h"
#include "present/config_lines.h"
#include "present/hist_lines.h"

namespace warden::fuzz {

namespace {

int days_in_month(int month, int year) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2000 gives February 29 days, while 1900 and 2100 would give 28.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return days[month - 1] + (month == 2 && leap);
}

}  // namespace

void load_sample_database() {
    // The flag keeps the database from being rebuilt for every input; it is set before building,
    // so a build that fails is not tried again.
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    test::build_database(
        {test::person_record("DUPONT", 0x0000123456789AULL, 0x01),
         test::person_record("MARTIN", 0x00000000ABCDEFULL, 0x73),
         test::person_record("LEROY", 0x0000000001020304ULL, 0x0C)},
        {test::lock_record(0x20000011, "ENTREE"), test::lock_record(0x30000200, "ARCHIVES")},
        {{0, 0}, {1, 0}, {2, 1}});
}

date_time collection_date(const std::uint8_t* bytes) {
    date_time d;
    // Each byte is reduced into range: the bytes {46, 11, 12, 9, 30, 0} give 13/12/2026 09:30:00.
    // The day is taken modulo that month's length, so February 2026 stops at 28.
    d.year = 1980 + bytes[0] % 120;
    d.month = static_cast<std::uint8_t>(1 + bytes[1] % 12);
    d.day = static_cast<std::uint8_t>(1 + bytes[2] % days_in_month(d.month, d.year));
    d.hour = static_cast<std::uint8_t>(bytes[3] % 24);
    d.minute = static_cast<std::uint8_t>(bytes[4] % 60);
    d.seconds = static_cast<std::uint8_t>(bytes[5] % 60);
    return d;
}

void decode_all(std::span<const std::uint8_t> image, const readback_context& rb) {
    const std::vector<std::uint8_t> before(image.begin(), image.end());
    std::string text;
    std::uint8_t stops[6];

    std::uint32_t pair = 0;
    // Pair indexes are 16-bit, so going past 0xFFFF lines means the decoder never signalled an
    // end.
    while (print_config(text, stops, static_cast<std::uint16_t>(pair), image, rb) == 1)
        if (++pair > 0xFFFF) std::abort();

    hist_decoding state;
    // The warning line is requested under index hist_warning, ahead of the numbered event lines,
    // and it must then be produced.
    if (history_needs_warning(rb) && print_hist(text, stops, hist_warning, image, rb, state) != 1)
        std::abort();
    std::uint32_t n = 0;
    // Event indexes stay below hist_warning, the index reserved for the warning line; reaching it
    // is taken as a decoder with no end.
    while (print_hist(text, stops, static_cast<std::uint16_t>(n), image, rb, state) == 1)
        if (++n >= hist_warning) std::abort();

    // The image is passed as a span of const bytes; comparing it with the copy taken on entry
    // catches any decoder that wrote into it anyway.
    if (!std::equal(before.begin(), before.end(), image.begin())) std::abort();
}

}  // namespace warden::fuzz
