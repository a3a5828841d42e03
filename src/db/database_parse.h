// What a database file holds and what is wrong with it, read from its bytes without changing
// anything: the program's start-up, warden-cli and the tests take a file through this one check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "db/database.h"
#include "db/records.h"

namespace warden {

// No database holds more than its links can name: 32 768 persons and as many locks, and 65 535
// links, which are 16 bytes long in the previous format. A larger file is no database.
inline constexpr std::size_t previous_link_size = 16;
inline constexpr std::size_t max_database_size =
    header_size + (affec_rec::size + ser_rec::size) * max_records + previous_link_size * max_links;
inline constexpr std::size_t import_header_size = 12;
inline constexpr std::size_t max_import_size = import_header_size +
                                               (affec_rec::size + ser_rec::size) * max_records +
                                               lien_rec::size * max_links;

// Whole records of one section: where they start in the file and how many bytes they fill.
struct Section {
    std::size_t from = 0;
    std::uint32_t length = 0;
};

struct DatabaseParse {
    bool empty = false;            // no byte at all
    bool header_whole = false;     // the file holds its whole header
    FileHeader header;             // as the file states it; 0 where the file ends before a field
    bool previous_format = false;  // 16-byte links, to be converted
    std::size_t link_size = 4;     // bytes of a link record in this file
    bool lengths_whole = false;    // every stated length is a whole number of records
    bool complete = false;         // the file holds every byte its header states
    bool beyond_reach = false;     // more persons, locks or links than a link can name
    // The whole records the file holds, as far as its lengths and its size go, and no more
    // than a link can name.
    Section persons, locks, links;

    // Short, cut inside a record, not even a header, or records out of a link's reach: only the
    // whole records within reach can be taken.
    bool damaged() const {
        return !empty && (!header_whole || !lengths_whole || !complete || beyond_reach);
    }
    // Taken as it stands: loading has nothing to create, convert or repair.
    bool loads_as_is() const { return !empty && !damaged() && !previous_format; }
};

// "warden2.gst": the 17-byte header, then the three sections.
DatabaseParse parse_database(std::span<const std::uint8_t> file);
// The older "warden.gst": the three lengths in a 12-byte header, then the sections in the
// current layout. Its header is given the current magic and a save count of 0.
DatabaseParse parse_import(std::span<const std::uint8_t> file);

// Puts the whole records of a parsed file in the block, with the header saying their lengths.
void take_database(const DatabaseParse& parse, std::span<const std::uint8_t> file);

// Cuts the 16-byte links of the previous format to their first 4 bytes, in place, and marks the
// database as current.
void convert_links();

// Drops the links that name a person or a lock that is not there.
void drop_dangling_links();

}  // namespace warden
