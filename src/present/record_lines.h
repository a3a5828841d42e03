// The text lines of a lock and of a person, shared by the lists and the printed listings, and
// the 16-byte entry that stands for a person in a lock's authorization image.
//
// A line builder replaces `text` with the line (code page 1252 bytes). `stops`, when given,
// receives column stops: element 0 is 0, each later one the length of the line after a column.
// `current` is the current record, the person or lock the markers are read against (the program
// keeps it in parm_ram bytes 3-4).
#pragma once

#include <cstdint>
#include <string>

namespace warden {

// Columns of print_appel_ser.
inline constexpr std::uint16_t ser_appellation = 0x02;
inline constexpr std::uint16_t ser_marker = 0x80;  // link with the current person
inline constexpr std::uint16_t ser_number = 0x01;  // number and model
inline constexpr std::uint16_t ser_secteur = 0x08;
inline constexpr std::uint16_t ser_code = 0x10;
inline constexpr std::uint16_t ser_option = 0x20;    // 80 or 320 keys, models 2 and 3
inline constexpr std::uint16_t ser_transfer = 0x40;  // last transfer, models 2 and 3

// Columns of print_affec; the name is always there. 0 asks for the image entry instead.
inline constexpr std::uint16_t affec_marker = 0x20;  // link with the current lock
inline constexpr std::uint16_t affec_matricule = 0x02;
inline constexpr std::uint16_t affec_groupe = 0x04;
inline constexpr std::uint16_t affec_keys = 0x08;
inline constexpr std::uint16_t affec_today = 0x8000;

// The line of lock `lock`: 1, or 0 when there is no such lock (only stops[0] is set). With
// every flag it writes stops 0 to 9.
int print_appel_ser(std::string& text, std::uint8_t* stops, std::uint16_t lock, std::uint16_t flags,
                    std::uint16_t current);

// The line of person `person`: 1, or 0 when there is no such person. With flags 0, `text`
// becomes the person's 16-byte image entry for the current lock, or, when the person has no
// active ordinary authorization on it, 16 zero bytes and the result -1 (affec_entry).
int print_affec(std::string& text, std::uint8_t* stops, std::uint16_t person, std::uint16_t flags,
                std::uint16_t current);

}  // namespace warden
