// What a database file holds and what is wrong with it, read from its bytes without changing
// anything: the program's start-up, warden-cli and the tests take a file through this one check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "db/database.h"

namespace warden {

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
    // The whole records the file holds, as far as its lengths and its size go.
    Section persons, locks, links;

    // Short, cut inside a record, or not even a header: only the whole records can be taken.
    bool damaged() const { return !empty && (!header_whole || !lengths_whole || !complete); }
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
