// Data files of the working directory. The installation's files come from a file system that
// ignores case, so a name is looked up whatever the case of its spelling on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace warden {

// Every entry of the working directory whose name equals the given one without regard to case:
// the exact spelling first when it is there, then the others in byte order.
std::vector<std::string> spellings(std::string_view name);

// The name as it is spelled on disk in the working directory when a file of that name exists
// whatever its case; otherwise the name as given.
std::string existing_spelling(std::string_view name);

// A data file read whole.
struct DataFile {
    enum class Status {
        absent,
        read,
        unreadable,  // the read failed
        not_a_file,  // a directory, a pipe, a device: nothing is read from it
        too_large,   // larger than any file of its kind can be: nothing is kept of it
    };
    Status status = Status::absent;
    std::vector<std::uint8_t> bytes;
};

// Reads the named file of the working directory, whatever the case of its spelling, when it is
// a regular file (or a link to one) of at most max_size bytes. Nothing waits on a pipe and
// nothing reads past max_size, whatever the file claims or becomes while it is read.
DataFile read_data_file(std::string_view name, std::size_t max_size);

using Pieces = std::initializer_list<std::span<const std::uint8_t>>;

// Writes the bytes to a new file beside the named one, flushes it to disk and renames it over
// the old one, so that a crash leaves either the old file or the new one, never half of one.
// A name that is a symbolic link is written through: the new file goes beside the file the link
// leads to and replaces it there. The new file takes the old one's permission bits, and its
// owner and group as far as the process may give them. The pieces are written one after the
// other. On failure, including a rename that could not be made durable, false is returned; the
// named file is then the old one or, after a failed flush of its directory, possibly the new one.
bool write_file_atomically(std::string_view name, Pieces pieces);

// The same write, saying which step failed: the new file could not be created, or it could not
// be written whole and put in place.
enum class file_write { done, not_created, not_written };
file_write write_file_whole(std::string_view name, Pieces pieces);

// Writes the bytes under the first of "stem" + extension, "stem-2" + extension, ... that names
// nothing yet; an existing file is never replaced. The name used, or "" when nothing was written.
std::string write_new_copy(std::string_view stem, std::string_view extension, Pieces pieces);

// The system calls a save makes, in the order it makes them.
enum class SaveCall {
    create,          // the new file, under a fresh name
    chown,           // the old file's owner and group
    chmod,           // the old file's permission bits
    write,           // one piece, or part of one
    sync,            // the new file's data
    close,           // the new file
    rename,          // over the old file
    link,            // a copy under its final name, when no file may be replaced
    unlink,          // the fresh name, once linked or after a failure
    open_directory,  // the directory that holds the file
    sync_directory,  // the rename or link itself
};

// Asked before each system call of a save: 0 lets the call run; any other value makes it fail
// with that value as its error number. Tests install one to break a save at a chosen call;
// an empty function restores the plain calls.
void set_save_fault(std::function<int(SaveCall)> fault);

}  // namespace warden
