// Rows made up the way the line builders make them: each cell padded to its column width, the
// last character of a column being the separating blank.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "lists/pinfo.h"

namespace warden::test {

inline PINFO make_row(const std::vector<std::string>& columns, std::int16_t pid = 0) {
    PINFO row;
    std::string line;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        row.stops[i] = static_cast<std::int8_t>(line.size());
        line += columns[i];
    }
    row.stops[columns.size()] = static_cast<std::int8_t>(line.size());
    std::memcpy(row.text, line.data(), line.size());
    row.pid = pid;
    return row;
}

}  // namespace warden::test
