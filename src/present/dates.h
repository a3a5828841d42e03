// Dates and times: the running date of history decoding, the parsing of a typed date, the
// present moment, and the date of a lock's last transfer.
#pragma once

#include <cstdint>
#include <string>

namespace warden {

// A date followed by a time, as the platform gives them.
struct date_time {
    std::int32_t year = 0;
    std::uint8_t day = 0;    // 1..31
    std::uint8_t month = 0;  // 1..12
    std::uint8_t minute = 0;
    std::uint8_t hour = 0;
    std::uint8_t hundredths = 0;
    std::uint8_t seconds = 0;
};

// When the history being shown was collected; dating of its events starts there.
extern date_time date_h;
// Scratch: today when a dialog opens, and the date of the last successful verif_date.
extern date_time date_o;

// Clears the dates and puts the platform clock back; tests call it between cases.
void reset_dates();

// The present local date and time. Tests install a fixed clock; nullptr restores the platform's.
date_time read_clock();
void install_clock(date_time (*clock)());

// The date of an event once the lock lost its time base: " ??/??/????  ??H ?? ".
inline constexpr const char* unknown_date = " ?\?/?\?/?\?\?\?  ?\?H ?\? ";

// Steps the running date of a history decoding back by the minutes and appends it as
// " DD/MM/YYYY  HHH MM " (20 characters). Once the lock lost its time base (time_lost), appends
// unknown_date instead and leaves the running date alone. 0 minutes only prints it.
void date(std::string& text, std::uint16_t minutes, date_time& running, bool time_lost);

// Parses a typed date "day month year [hour minute]" with any separators, consuming the text
// from the left. 1 when it is a valid date, which is then in date_o; 0 otherwise.
int verif_date(std::string& text);

// Reads the present moment into date_o and writes the stamp day, month, hour, minute, then the
// year as 16 bits little-endian.
void set_date(std::uint8_t stamp[6]);

// Stamps lock `lock` with today's date as its last transfer (today non-zero) or clears that date
// (today 0), then saves the database. False when there is no such lock (nothing is written) or
// the save failed.
bool set_dat_tfr(std::uint16_t lock, std::uint8_t today);

}  // namespace warden
