#include "present/dates.h"

#include "base/bytes.h"
#include "base/text_columns.h"
#include "db/database.h"
#include "db/records.h"

namespace warden {

date_time date_h;
date_time date_o;

namespace {

// January to December; 29 February comes from the every-fourth-year rule alone.
constexpr int month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool leap(std::int32_t year) {
    return year % 4 == 0;
}

// Moves a day of 0 or less into the month before, at most twice: 45 days of minutes never
// cross more than two month ends. A month outside 1..12 is taken as January, so that no table
// entry outside the year is ever read.
void borrow_months(int& day, date_time& d) {
    for (int round = 0; round < 2 && day <= 0; ++round) {
        const bool january = d.month <= 1 || d.month > 12;
        const int previous = january ? 31 : month_days[d.month - 2];
        if (previous == 28 && leap(d.year)) ++day;
        day += previous;
        if (january) {
            d.month = 12;
            --d.year;
        } else {
            --d.month;
        }
    }
}

void step_back(date_time& d, std::uint16_t minutes) {
    int days = minutes / 1440;
    int hours = minutes % 1440 / 60;
    int minute = d.minute - minutes % 60;
    if (minute < 0) {
        minute += 60;
        ++hours;
    }
    int hour = d.hour - hours;
    if (hour < 0) {
        hour += 24;
        ++days;
    }
    int day = d.day - days;
    borrow_months(day, d);
    d.minute = static_cast<std::uint8_t>(minute);
    d.hour = static_cast<std::uint8_t>(hour);
    d.day = static_cast<std::uint8_t>(day);
}

void append_date(std::string& text, const date_time& d) {
    text += ' ';
    append_decimal(text, d.day, 2);
    text += '/';
    append_decimal(text, d.month, 2);
    text += '/';
    append_decimal(text, static_cast<std::uint32_t>(d.year), 4);
    text += "  ";
    append_decimal(text, d.hour, 2);
    text += "H ";
    append_decimal(text, d.minute, 2);
    text += ' ';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Takes the next number off the front of the text, with the one separator after it. False when
// the text ends first. A run of digits too long for any date stops growing at 10^9, which
// every check refuses, before it could wrap round to a small number.
bool take_number(std::string& text, std::uint32_t& value) {
    std::size_t i = 0;
    while (i < text.size() && !is_digit(text[i]))
        ++i;
    if (i == text.size()) {
        text.clear();
        return false;
    }
    std::uint32_t n = 0;
    for (; i < text.size() && is_digit(text[i]); ++i)
        if (n < 100000000u) n = n * 10 + static_cast<std::uint32_t>(text[i] - '0');
    if (i < text.size()) ++i;  // the separator
    text.erase(0, i);
    value = n;
    return true;
}

bool day_in_month(std::uint32_t day, std::uint32_t month, std::int32_t year) {
    if (day == 0 || month == 0 || day > 31 || month > 12) return false;
    if ((month == 4 || month == 6 || month == 9 || month == 11) && day > 30) return false;
    if (month == 2 && (day > 29 || (day == 29 && !leap(year)))) return false;
    return true;
}

}  // namespace

void reset_dates() {
    date_h = date_o = date_time{};
    install_clock(nullptr);
}

void date(std::string& text, std::uint16_t minutes, date_time& running, bool time_lost) {
    if (time_lost) {
        text += unknown_date;
        return;
    }
    step_back(running, minutes);
    append_date(text, running);
}

int verif_date(std::string& text) {
    std::uint32_t day = 0, month = 0, year = 0, hour = 0, minute = 0;
    date_o.day = 0;
    date_o.month = 0;
    take_number(text, day);
    take_number(text, month);
    if (take_number(text, year)) {
        if (year > 9999) return 0;
        if (year < 97) {
            year += 2000;
        } else if (year < 1900) {
            year += 1900;
        }
        date_o.year = static_cast<std::int32_t>(year);
    }
    take_number(text, hour);
    take_number(text, minute);
    if (!day_in_month(day, month, date_o.year)) return 0;
    // A time that no clock shows would misdate every event of a history.
    if (hour > 23 || minute > 59) return 0;
    date_o.day = static_cast<std::uint8_t>(day);
    date_o.month = static_cast<std::uint8_t>(month);
    date_o.hour = static_cast<std::uint8_t>(hour);
    date_o.minute = static_cast<std::uint8_t>(minute);
    return 1;
}

void set_date(std::uint8_t stamp[6]) {
    date_o = read_clock();
    stamp[0] = date_o.day;
    stamp[1] = date_o.month;
    stamp[2] = date_o.hour;
    stamp[3] = date_o.minute;
    put_u16(stamp + 4, static_cast<std::uint16_t>(date_o.year));
}

}  // namespace warden
