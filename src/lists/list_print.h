// The printed listing of each list mode that prints (0, 1, 2, 3, 4, 5, 8 and 9): its title line,
// column header and document name, and its rows rebuilt by the line builders in the order the
// window shows them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "present/dates.h"
#include "present/listing.h"
#include "present/readback.h"

namespace warden {

// What the list window shows, as its listing reads it.
struct print_source {
    int mode = -1;
    std::string caption;                  // the window's caption (modes 0, 1 and 9)
    std::vector<int> pids;                // the rows' records in the order shown (modes 0 to 5)
    std::vector<std::string> box;         // the list box entries (mode 9)
    std::span<const std::uint8_t> image;  // the data read back (modes 0 and 1)
    readback_context rb;
    std::uint16_t current = 0;  // the current person (mode 4) or lock (mode 5)
    date_time today;
};

// True for the modes whose "IM&PRIMER" prints.
bool mode_prints(int mode);

// The listing of the source's mode; its rows read the source, which must outlive it. Mode 1
// decodes the whole history first, so that every event keeps its date whatever the order shown;
// mode 8 reads the change log again. A mode that does not print gives a listing without rows.
listing list_listing(const print_source& source);

}  // namespace warden
