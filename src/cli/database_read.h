// Loading "warden2.gst" for reading only.
#pragma once

namespace warden::cli {

enum class database_state { loaded, absent, refused };

// Loads the database of the working directory when it can be taken as it is: a file that would
// be created, imported, converted or repaired on loading is left alone and refused with a
// message on the standard error stream. Without a file the database stays empty.
database_state load_database_read_only();

}  // namespace warden::cli
