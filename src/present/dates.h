// Dates: the running date of history decoding, the parsing of a typed date and the date stamp.
#pragma once

#include <cstdint>
#include <string>

#include "base/clock.h"

namespace warden {

// When the history being shown was collected; dating of its events starts there.
extern date_time date_h;
// Scratch: today when a dialog opens, and the date of the last successful verif_date.
extern date_time date_o;

// Clears the dates and puts the platform clock back; tests call it between cases.
void reset_dates();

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

}  // namespace warden
