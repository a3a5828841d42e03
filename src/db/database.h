// The database file "warden2.gst" and the memory block that mirrors it: a 17-byte header, then
// the persons, the locks and the authorization links, loaded whole at start-up and written whole
// after every change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/operator.h"

namespace warden {

inline constexpr std::uint32_t magic_current = 0x55AAF2;
inline constexpr std::uint32_t magic_previous = 0x55AAF1;  // 16-byte links, converted at load
inline constexpr std::size_t header_size = 17;
inline constexpr std::size_t block_slack = 500;

inline constexpr const char* database_name = "warden2.gst";
inline constexpr const char* import_name = "warden.gst";
inline constexpr const char* backup_name = "warden2.old";
// Copies of a damaged database file, kept before anything of it is written back: "warden2.bad",
// then "warden2-2.bad", "warden2-3.bad", ... so that no copy ever replaces another.
inline constexpr const char* damaged_stem = "warden2";
inline constexpr const char* damaged_extension = ".bad";

// The file header, always in step with the block.
struct FileHeader {
    std::uint32_t magic = magic_current;
    std::uint32_t lg_affec = 0;   // bytes of persons, 64 each
    std::uint32_t lg_ser = 0;     // bytes of locks, 64 each
    std::uint32_t lg_lien = 0;    // bytes of links, 4 each (16 in the previous format)
    std::uint8_t save_count = 0;  // raised by one, modulo 256, before every write
};

extern FileHeader lg_file;
extern std::vector<std::uint8_t> hMem;  // the block: persons, locks, links, then slack
extern std::uint8_t* ptr;               // start of the block
extern std::size_t size_mem;            // size of the block in bytes

// Bytes of the three sections together.
inline std::size_t used_length() {
    return std::size_t{lg_file.lg_affec} + lg_file.lg_ser + lg_file.lg_lien;
}

// Writes the header and the three sections to the named file through a new file renamed over the
// old one. A failure is told to the operator; memory keeps the database as it is. True when the
// file was written.
bool set_file(const char* name);
// The same write, raising the save counter first, without a word to the operator.
bool write_database(const char* name);
// Writes the header alone, as it stands (an empty database starts with its counter at 0).
bool write_empty_database(const char* name);
// Tells the operator that a save failed and the changes are kept in memory only.
void tell_write_failed();

// Gives the block exactly n bytes, keeping its content; returns how far the block moved.
std::ptrdiff_t alloc_m(std::size_t n);

// Keeps other copies of the program away from this working directory while this one runs.
// False when another copy already holds it.
bool lock_workdir();

// Releases the block ("Exit") and leaves an empty database; tests use it between cases.
void reset_database();

}  // namespace warden
