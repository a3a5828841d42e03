/*
 * Turns the records of a list mode into PINFO rows and builds a mode's caption. mode.rows or
 * mode.caption_line chooses between print_affec and print_appel_ser, and the current record index
 * is passed on so the builders can fill the marker column.
 */
#include "lists/list_lines.h"

#include <algorithm>
#include <cstring>

#include "base/key_names.h"
#include "db/records.h"
#include "present/record_lines.h"

namespace warden {

namespace {

// Caption lines of the data read from a key: appellation, number and model.
constexpr std::uint16_t read_lock_flags = 0x27;
constexpr std::uint16_t current_lock_flags = 0x3F;
constexpr std::uint16_t current_person_flags = 0x1F;

}  // namespace

PINFO make_row(std::string_view text, std::span<const std::uint8_t> stops, std::int16_t pid) {
    PINFO row;
    // At most pinfo_text_size - 1 bytes are copied, so the last byte of the text field is never
    // written here.
    const std::size_t n = std::min(text.size(), pinfo_text_size - 1);
    std::memcpy(row.text, text.data(), n);
    // Stops are signed bytes: a stop past 127 could not be held, and ends the row there.
    for (std::size_t i = 0; i < std::min(stops.size(), pinfo_stops); ++i)
        row.stops[i] = static_cast<std::int8_t>(std::min<int>(stops[i], 127));
    row.pid = pid;
    return row;
}

bool build_row(const ListMode& mode, std::uint16_t index, std::uint16_t current, PINFO& row) {
    std::string text;
    std::uint8_t stops[pinfo_stops] = {};
    // A ListRows::none mode gives 0, so no row; only a result of 1 counts as built.
    const int built =
        mode.rows == ListRows::persons ? print_affec(text, stops, index, mode.flags, current)
        : mode.rows == ListRows::locks ? print_appel_ser(text, stops, index, mode.flags, current)
                                       : 0;
    if (built != 1) return false;
    row = make_row(text, stops, static_cast<std::int16_t>(index));
    return true;
}

std::string list_caption(const ListMode& mode, std::uint16_t current, std::uint32_t read_lock) {
    std::string caption(mode.caption);
    std::string line;
    switch (mode.caption_line) {
        case CaptionLine::none:
            break;
        case CaptionLine::current_lock:
            // The current record is both the line printed and the marker reference.
            print_appel_ser(line, nullptr, current, current_lock_flags, current);
            break;
        case CaptionLine::current_person:
            print_affec(line, nullptr, current, current_person_flags, current);
            break;
        case CaptionLine::read_lock: {
            // A negative index sends the raw read value to print_type_ser instead of a directory
            // line.
            const std::int32_t lock = cher_nbr_ser(read_lock);
            if (lock >= 0)
                print_appel_ser(line, nullptr, static_cast<std::uint16_t>(lock), read_lock_flags,
                                current);
            else
                print_type_ser(line, read_lock);
            break;
        }
    }
    // With CaptionLine::none the line stays empty and the caption is the mode text alone.
    return caption + line;
}

}  // namespace warden
