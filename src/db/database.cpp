#include "db/database.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "db/files.h"
#include "db/records.h"

namespace warden {

FileHeader lg_file;
std::vector<std::uint8_t> hMem;
std::uint8_t* ptr = nullptr;
std::size_t size_mem = 0;

namespace {

constexpr std::size_t import_header_size = 12;
constexpr std::size_t old_link_size = 16;

// Everything a database file holds, as read from disk.
struct FileImage {
    std::vector<std::uint8_t> bytes;
    bool failed = false;  // the read failed outright
};

FileImage read_whole(const std::string& name) {
    FileImage image;
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) {
        image.failed = true;
        return image;
    }
    std::uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        image.bytes.insert(image.bytes.end(), chunk, chunk + n);
    image.failed = std::ferror(f) != 0;
    std::fclose(f);
    return image;
}

bool exists(const std::string& name) {
    return ::access(name.c_str(), F_OK) == 0;
}

// The older file is only offered for import when it opens as a file: otherwise the program
// starts with an empty database, as when there is none.
bool opens_as_file(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    const bool file = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    ::close(fd);
    return file;
}

void tell_write_failed() {
    Message(nullptr,
            " Erreur d'écriture du fichier de données \r\n Les modifications sont gardées en "
            "mémoire mais ne sont pas enregistrées ; vérifier le disque "_cp,
            tpl_info);
}

void encode_header(std::uint8_t* out) {
    put_u32(out, lg_file.magic);
    put_u32(out + 4, lg_file.lg_affec);
    put_u32(out + 8, lg_file.lg_ser);
    put_u32(out + 12, lg_file.lg_lien);
    out[16] = lg_file.save_count;
}

// The header and the records, written whole under that name; the save counter goes up first.
bool write_database(const char* name) {
    ++lg_file.save_count;
    std::uint8_t header[header_size];
    encode_header(header);
    return write_file_atomically(name, {{header, header_size}, {ptr, used_length()}});
}

// Sizes the block for the sections plus the slack and copies them in.
void take_sections(const std::uint8_t* data) {
    alloc_m(used_length() + block_slack);
    std::copy(data, data + used_length(), ptr);
}

void start_empty() {
    lg_file = FileHeader{};
    alloc_m(block_slack);
}

// Import of "warden.gst": 12-byte header (the three lengths), then the sections. True when the
// whole file was taken and saved as "warden2.gst".
bool import_old(Owner owner, const std::string& name) {
    const FileImage image = read_whole(name);
    if (image.failed) end_program(1);
    const std::size_t available =
        image.bytes.size() > import_header_size ? image.bytes.size() - import_header_size : 0;
    if (image.bytes.size() >= import_header_size) {
        lg_file = FileHeader{};
        lg_file.lg_affec = get_u32(image.bytes.data());
        lg_file.lg_ser = get_u32(image.bytes.data() + 4);
        lg_file.lg_lien = get_u32(image.bytes.data() + 8);
        const bool whole = lg_file.lg_affec % affec_rec::size == 0 &&
                           lg_file.lg_ser % ser_rec::size == 0 &&
                           lg_file.lg_lien % lien_rec::size == 0;
        if (whole && used_length() <= available) {
            take_sections(image.bytes.data() + import_header_size);
            set_file(database_name);
            return true;
        }
    }
    Message(owner, " Erreur fichier warden.cfg ", tpl_info);
    return false;
}

// Drops the links that name a person or a lock that is not there.
void drop_dangling_links() {
    for (std::size_t i = 0; i < nb_lien();) {
        const std::uint8_t* link = lien(i);
        if ((get_u16(link + lien_rec::person) & lien_rec::index_mask) >= nb_affec() ||
            (get_u16(link + lien_rec::lock) & lien_rec::index_mask) >= nb_ser()) {
            delete_line(lien_offset(i));
        } else {
            ++i;
        }
    }
}

// A file shorter than its header says, or whose sections are not whole records: its bytes are
// kept aside in "warden2.bad", and only the whole records that were read are loaded, so that no
// byte that was not read is ever written back.
void take_damaged(Owner owner, const FileImage& image, std::size_t link_size) {
    Message(owner, " Erreur fichier warden2.cfg ", tpl_info);
    const bool kept = write_file_atomically(damaged_name, {image.bytes});
    // Each section starts where the header says, as far as the file goes, and keeps only the
    // whole records found there.
    struct Piece {
        std::size_t from;
        std::uint32_t length;
    };
    // A file shorter than the header holds no section at all.
    const std::size_t header_read = std::min(image.bytes.size(), header_size);
    const std::size_t available = image.bytes.size() - header_read;
    std::size_t at = 0;
    const auto whole = [&](std::uint32_t stated, std::size_t record) {
        const std::size_t from = std::min(at, available);
        const std::size_t readable = std::min<std::size_t>(stated, available - from);
        at += stated;
        return Piece{from, static_cast<std::uint32_t>(readable / record * record)};
    };
    const Piece persons = whole(lg_file.lg_affec, affec_rec::size);
    const Piece locks = whole(lg_file.lg_ser, ser_rec::size);
    const Piece links = whole(lg_file.lg_lien, link_size);
    lg_file.lg_affec = persons.length;
    lg_file.lg_ser = locks.length;
    lg_file.lg_lien = links.length;
    alloc_m(used_length() + block_slack);
    const std::uint8_t* data = image.bytes.data() + header_read;
    std::uint8_t* out = ptr;
    for (const Piece& piece : {persons, locks, links})
        out = std::copy_n(data + piece.from, piece.length, out);
    if (kept) {
        Message(owner,
                " Le fichier warden2.gst est incomplet : seules les fiches lues en entier sont "
                "chargées. \r\n Le fichier d'origine est conservé sous le nom warden2.bad "_cp,
                tpl_info);
    } else {
        Message(owner,
                " Le fichier warden2.gst est incomplet : seules les fiches lues en entier sont "
                "chargées. \r\n La copie du fichier d'origine dans warden2.bad a échoué "_cp,
                tpl_info);
    }
}

// The previous format: backup as it stands in "warden2.old", then 16-byte links cut to 4.
void convert_previous(Owner owner) {
    operator_seam().message_box(
        owner,
        " Le fichier de données n'a pas un format   compatible avec warden2d \n  Le système va "
        "effectuer une conversion de format. \n\n Le format actuel sera sauvegardé dans le "
        "fichier : warden2.old \n\n"_cp,
        "Nouveau de format");
    // Without its backup the old file must stay untouched: nothing is converted.
    if (!write_database(backup_name)) {
        Message(owner,
                " Ecriture de la sauvegarde warden2.old impossible : \r\n le fichier de données "
                "n'est pas converti et reste inchangé "_cp,
                tpl_info);
        end_program(1);
    }
    lg_file.magic = magic_current;
    const std::size_t links = lg_file.lg_lien / old_link_size;
    std::uint8_t* base = ptr + lg_file.lg_affec + lg_file.lg_ser;
    for (std::size_t i = 0; i < links; ++i)
        std::copy(base + i * old_link_size, base + i * old_link_size + lien_rec::size,
                  base + i * lien_rec::size);
    lg_file.lg_lien = static_cast<std::uint32_t>(links * lien_rec::size);
    set_file(database_name);
}

}  // namespace

void end_program(int status) {
    std::exit(status);
}

std::ptrdiff_t alloc_m(std::size_t n) {
    const std::uint8_t* old = ptr;
    try {
        hMem.resize(n);
    } catch (const std::bad_alloc&) {
        end_program(1);
    }
    ptr = hMem.data();
    size_mem = hMem.size();
    return old ? ptr - old : 0;
}

void load_file(Owner owner) {
    const std::string name = existing_spelling(database_name);
    if (!exists(name)) {
        const std::string old = existing_spelling(import_name);
        if (opens_as_file(old) &&
            Message(owner,
                    " Pas fichier warden2 disponible \n Voulez vous Importer le fichier warden ",
                    tpl_import) == 1 &&
            import_old(owner, old)) {
            drop_dangling_links();
            return;
        }
    }
    const bool present = exists(name);
    const FileImage image = present ? read_whole(name) : FileImage{};
    if (image.failed) end_program(1);
    if (image.bytes.empty()) {
        start_empty();
        std::uint8_t header[header_size];
        encode_header(header);
        if (!write_file_atomically(name, {{header, header_size}})) {
            // Only a database that cannot be created ends the program; an existing empty file
            // keeps working as the empty database it is.
            if (!present) end_program(-1);
            tell_write_failed();
        }
        return;
    }
    if (image.bytes.size() < header_size) {
        // Not even a header: no record can be read from it, but it is kept aside.
        lg_file = FileHeader{};
        take_damaged(owner, image, lien_rec::size);
        return;
    }
    const std::uint8_t* header = image.bytes.data();
    lg_file.magic = get_u32(header);
    lg_file.lg_affec = get_u32(header + 4);
    lg_file.lg_ser = get_u32(header + 8);
    lg_file.lg_lien = get_u32(header + 12);
    lg_file.save_count = header[16];
    const std::size_t link_size = lg_file.magic == magic_previous ? old_link_size : lien_rec::size;
    const bool whole = lg_file.lg_affec % affec_rec::size == 0 &&
                       lg_file.lg_ser % ser_rec::size == 0 && lg_file.lg_lien % link_size == 0;
    if (whole && used_length() <= image.bytes.size() - header_size) {
        take_sections(header + header_size);
    } else {
        take_damaged(owner, image, link_size);
    }
    if (lg_file.magic == magic_previous) {
        convert_previous(owner);
    }
    drop_dangling_links();
}

bool set_file(const char* name) {
    if (write_database(name)) return true;
    tell_write_failed();
    return false;
}

bool lock_workdir() {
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
    hMem.shrink_to_fit();
    ptr = nullptr;
    size_mem = 0;
}

}  // namespace warden
