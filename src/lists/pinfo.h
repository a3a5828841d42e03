// One row of a list window: the record's whole line of fixed-width columns, the column stops
// that cut it into cells, and the index of the record the row shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace warden {

inline constexpr std::size_t pinfo_text_size = 256;
inline constexpr std::size_t pinfo_stops = 16;

struct PINFO {
    char text[pinfo_text_size]{};
    // Entry i: where column i begins; entry i + 1 also ends it. Signed bytes, as the line
    // builders write them, so every stop is at most 127.
    std::int8_t stops[pinfo_stops]{};
    std::int16_t pid = 0;
};

// Cuts the line into its cells in place: each of the first nb_colonne cells loses its leading
// and trailing blanks and ends with a terminator at its column end. A cell of blanks only keeps
// its blanks, so it shows as wide as its column.
void trim_columns(PINFO& row, int nb_colonne);

// The text of cell c of a trimmed row.
std::string_view cell_text(const PINFO& row, int c);

}  // namespace warden
