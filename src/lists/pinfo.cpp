#include "lists/pinfo.h"

#include <cstring>

#include "base/cp1252.h"

namespace warden {

namespace {

bool valid_stop(int stop) {
    return stop > 0 && stop < static_cast<int>(pinfo_text_size);
}

void trim_column(PINFO& row, int i) {
    const int end = row.stops[i + 1];
    // A row without the end of this column: leave the rest of the line as it is rather than
    // write before the text.
    if (!valid_stop(end) || end <= row.stops[i]) return;
    int start = row.stops[i];
    for (int k = start; k < end; ++k) {
        if (row.text[k] != ' ') {
            start = k;
            break;
        }
    }
    row.stops[i] = static_cast<std::int8_t>(start);
    row.text[end - 1] = '\0';
    if (row.text[start] == ' ') return;  // blanks only: keep them all
    int k = end - 2;
    while (k > start && row.text[k] == ' ')
        --k;
    row.text[k + 1] = '\0';
}

}  // namespace

void trim_columns(PINFO& row, int nb_colonne) {
    row.text[pinfo_text_size - 1] = '\0';
    for (int i = 0; i < nb_colonne && i + 1 < static_cast<int>(pinfo_stops); ++i) {
        if (i != 0 && row.stops[i] == 0) break;
        trim_column(row, i);
    }
}

std::string_view cell_text(const PINFO& row, int c) {
    if (c < 0 || c >= static_cast<int>(pinfo_stops)) return {};
    const int start = row.stops[c];
    if (start < 0) return {};
    const char* s = row.text + start;
    const void* nul = std::memchr(s, 0, pinfo_text_size - start);
    return {s, static_cast<std::size_t>(static_cast<const char*>(nul) - s)};
}

}  // namespace warden
