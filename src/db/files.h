// Data files of the working directory. The installation's files come from a file system that
// ignores case, so a name is looked up whatever the case of its spelling on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace warden {

// The name as it is spelled on disk in the working directory when a file of that name exists
// whatever its case; otherwise the name as given.
std::string existing_spelling(std::string_view name);

// A data file read whole.
struct DataFile {
    enum class Status { absent, read, unreadable };
    Status status = Status::absent;
    std::vector<std::uint8_t> bytes;
};

// Reads the named file of the working directory, whatever the case of its spelling.
DataFile read_data_file(std::string_view name);

// Writes the bytes to a new file beside the named one, flushes it to disk and renames it over
// the old one, so that a crash leaves either the old file or the new one, never half of one.
// The pieces are written one after the other. On failure the named file is left as it was and
// false is returned.
bool write_file_atomically(std::string_view name,
                           std::initializer_list<std::span<const std::uint8_t>> pieces);

}  // namespace warden
