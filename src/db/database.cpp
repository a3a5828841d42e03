/*
 * Holds the in-memory database block and its header as globals and writes them to disk.
 * write_database and write_empty_database encode the header and pass it, with the used sections,
 * to write_file_atomically. set_file adds the operator's warning on failure. alloc_m resizes the
 * block and tells the link index that its contents may be new. lock_workdir guards the working
 * directory, and reset_database clears all the state.
 */
#include "db/database.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "db/files.h"
#include "db/link_index.h"

namespace warden {

FileHeader lg_file;
std::vector<std::uint8_t> hMem;
std::uint8_t* ptr = nullptr;
std::size_t size_mem = 0;

namespace {

void encode_header(std::uint8_t* out) {
    // The fields sit at offsets 0, 4, 8 and 12, with the counter at 16, which fills the 17 bytes
    // of header_size.
    put_u32(out, lg_file.magic);
    put_u32(out + 4, lg_file.lg_affec);
    put_u32(out + 8, lg_file.lg_ser);
    put_u32(out + 12, lg_file.lg_lien);
    out[16] = lg_file.save_count;
}

}  // namespace

void tell_write_failed() {
    Message(nullptr,
            " Erreur d'écriture du fichier de données \r\n Les modifications sont gardées en "
            "mémoire mais ne sont pas enregistrées ; vérifier le disque "_cp,
            tpl_info);
}

bool write_database(const char* name) {
    // The counter is raised before encoding so the file carries the new value. It stays raised
    // even when the write fails.
    ++lg_file.save_count;
    std::uint8_t header[header_size];
    encode_header(header);
    return write_file_atomically(name, {{header, header_size}, {ptr, used_length()}});
}

bool write_empty_database(const char* name) {
    std::uint8_t header[header_size];
    encode_header(header);
    return write_file_atomically(name, {{header, header_size}});
}

// Memory for the block is the one thing the program cannot go on without.
std::ptrdiff_t alloc_m(std::size_t n) {
    const std::uint8_t* old = ptr;
    try {
        hMem.resize(n);
    } catch (const std::bad_alloc&) {
        std::exit(1);
    }
    ptr = hMem.data();
    size_mem = hMem.size();
    links_changed();  // a block given anew may be filled with other links
    // The distance lets callers shift pointers they hold into the old block. It is 0 when there
    // was no block before.
    return old ? ptr - old : 0;
}

bool set_file(const char* name) {
    if (write_database(name)) return true;
    tell_write_failed();
    return false;
}

bool lock_workdir() {
    // The descriptor stays open for the life of the process, because closing it would release the
    // flock. LOCK_NB makes the call fail at once instead of waiting for another copy of the
    // program.
    static int held = -1;
    if (held >= 0) return true;
    const int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    if (::flock(dir, LOCK_EX | LOCK_NB) != 0) {
        ::close(dir);
        return false;
    }
    held = dir;
    return true;
}

void reset_database() {
    lg_file = FileHeader{};
    hMem.clear();
    // shrink_to_fit gives the memory back, since clear alone keeps the capacity.
    hMem.shrink_to_fit();
    ptr = nullptr;
    size_mem = 0;
    links_changed();
}

}  // namespace warden
