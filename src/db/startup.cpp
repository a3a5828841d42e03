#include "db/startup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/cp1252.h"
#include "db/database.h"
#include "db/database_parse.h"
#include "db/files.h"

namespace warden {

namespace {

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

enum class Import { taken, refused, unreadable };

// "warden.gst" taken whole and saved as "warden2.gst"; the older file itself is left as it was.
Import import_old(Owner owner) {
    const DataFile file = read_data_file(import_name);
    if (file.status != DataFile::Status::read) return Import::unreadable;
    const DatabaseParse parse = parse_import(file.bytes);
    if (!parse.loads_as_is()) {
        Message(owner, " Erreur fichier warden.cfg ", tpl_info);
        return Import::refused;
    }
    take_database(parse, file.bytes);
    set_file(database_name);
    return Import::taken;
}

// A file shorter than its header says, or whose sections are not whole records: its bytes are
// kept aside in "warden2.bad" and only its whole records are in the block, so that no byte that
// was not read is ever written back.
void keep_damaged(Owner owner, const DataFile& file) {
    Message(owner, " Erreur fichier warden2.cfg ", tpl_info);
    if (write_file_atomically(damaged_name, {file.bytes})) {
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

// The previous format: backup as it was loaded in "warden2.old", then the links cut to 4 bytes
// and the database saved. Without its backup the old file stays untouched: nothing is converted.
bool convert_previous(Owner owner) {
    operator_seam().message_box(
        owner,
        " Le fichier de données n'a pas un format   compatible avec warden2d \n  Le système va "
        "effectuer une conversion de format. \n\n Le format actuel sera sauvegardé dans le "
        "fichier : warden2.old \n\n"_cp,
        "Nouveau de format");
    if (!write_database(backup_name)) {
        Message(owner,
                " Ecriture de la sauvegarde warden2.old impossible : \r\n le fichier de données "
                "n'est pas converti et reste inchangé "_cp,
                tpl_info);
        return false;
    }
    convert_links();
    set_file(database_name);
    return true;
}

// No database yet: the empty one, whose header is written at once. Only a database that cannot
// be created stops the program; an existing empty file keeps working as the empty database it is.
DatabaseLoad start_empty(bool file_exists) {
    lg_file = FileHeader{};
    alloc_m(block_slack);
    if (write_empty_database(database_name)) return DatabaseLoad::loaded;
    if (!file_exists) return DatabaseLoad::not_created;
    tell_write_failed();
    return DatabaseLoad::loaded;
}

}  // namespace

DatabaseLoad load_file(Owner owner) {
    const DataFile file = read_data_file(database_name);
    if (file.status == DataFile::Status::absent) {
        if (opens_as_file(existing_spelling(import_name)) &&
            Message(owner,
                    " Pas fichier warden2 disponible \n Voulez vous Importer le fichier warden ",
                    tpl_import) == 1) {
            switch (import_old(owner)) {
                case Import::taken:
                    drop_dangling_links();
                    return DatabaseLoad::loaded;
                case Import::unreadable:
                    return DatabaseLoad::unreadable;
                case Import::refused:
                    break;
            }
        }
        return start_empty(false);
    }
    if (file.status == DataFile::Status::unreadable) return DatabaseLoad::unreadable;
    const DatabaseParse parse = parse_database(file.bytes);
    if (parse.empty) return start_empty(true);
    take_database(parse, file.bytes);
    if (parse.damaged()) keep_damaged(owner, file);
    if (parse.previous_format && !convert_previous(owner)) return DatabaseLoad::not_converted;
    drop_dangling_links();
    return DatabaseLoad::loaded;
}

}  // namespace warden
