// The program's start-up road for the database: what it finds in the working directory, what
// it tells the operator, what it repairs, converts or imports, and whether the program can go on.
#pragma once

#include "base/operator.h"

namespace warden {

enum class DatabaseLoad {
    loaded,         // the database is in the block
    not_created,    // no "warden2.gst" and none could be created
    unreadable,     // a database file could not be read, or is no database at all
    not_converted,  // a previous-format file whose backup could not be written: left as it was
    not_kept,       // a damaged file whose copy could not be written: left as it was
};

// Loads "warden2.gst", creating it, importing "warden.gst", keeping a damaged file aside or
// converting the previous format as needed; messages are owned by the given window. Anything
// but loaded means the program cannot go on.
DatabaseLoad load_file(Owner owner);

}  // namespace warden
