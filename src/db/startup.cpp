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
// starts with an empty database, as when there is none. A pipe must not hold the opening.
bool opens_as_file(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    const bool file = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    ::close(fd);
    return file;
}

// Why a file is not read, told before the program stops.
void tell_not_read(Owner owner, const std::string& name, DataFile::Status status) {
    std::string text = " Le fichier " + name;
    switch (status) {
        case DataFile::Status::not_a_file:
            text += std::string(
                " n'est pas un fichier ordinaire (répertoire, tube ou périphérique) :"_cp);
            break;
        case DataFile::Status::too_large:
            text += std::string(" est plus grand que toute base de données possible :"_cp);
            break;
        default:
            text += std::string(" ne peut pas être lu :"_cp);
            break;
    }
    Message(owner, text + std::string(" \r\n il n'est pas lu et le programme s'arrête "_cp),
            tpl_info);
}

// What is wrong with a damaged file and what of it was taken ("chargées", "importées").
std::string damage_text(const std::string& name, const DatabaseParse& parse,
                        std::string_view taken) {
    if (parse.beyond_reach)
        return " Le fichier " + name +
               std::string(
                   " contient plus de fiches qu'une habilitation ne peut en désigner : "
                   "\r\n seules les 32 768 premières personnes et serrures et les 65 535 "
                   "premières habilitations sont "_cp) +
               std::string(taken) + ".";
    return " Le fichier " + name + " est incomplet : seules les fiches lues en entier sont " +
           std::string(taken) + ".";
}

// "warden.gst" taken and saved as "warden2.gst"; the older file itself is left as it was. A
// damaged file gives its whole records within reach: the older file stays as the copy of what
// was not taken.
bool import_old(Owner owner) {
    const DataFile file = read_data_file(import_name, max_import_size);
    if (file.status != DataFile::Status::read) {
        tell_not_read(owner, existing_spelling(import_name), file.status);
        return false;
    }
    const DatabaseParse parse = parse_import(file.bytes);
    take_database(parse, file.bytes);
    if (parse.damaged()) {
        Message(owner, " Erreur fichier warden.cfg ", tpl_info);
        Message(owner,
                damage_text(import_name, parse, "importées"_cp) +
                    std::string(" \r\n Le fichier warden.gst est conservé tel quel "_cp),
                tpl_info);
    }
    set_file(database_name);
    return true;
}

// A damaged file: its bytes are kept aside under a name of their own ("warden2.bad", then
// "warden2-2.bad", ...) and only its whole records within reach are in the block. Without that
// copy nothing may ever be written over the file: false, and the program stops with the file
// as it was.
bool keep_damaged(Owner owner, const DataFile& file, const DatabaseParse& parse) {
    Message(owner, " Erreur fichier warden2.cfg ", tpl_info);
    const std::string copy = write_new_copy(damaged_stem, damaged_extension, {file.bytes});
    if (copy.empty()) {
        Message(owner,
                " Le fichier warden2.gst est endommagé et sa copie n'a pas pu être écrite : "
                "\r\n le fichier n'est pas modifié et le programme s'arrête "_cp,
                tpl_info);
        return false;
    }
    Message(owner,
            damage_text(database_name, parse, "chargées"_cp) +
                std::string(" \r\n Le fichier d'origine est conservé sous le nom "_cp) + copy + " ",
            tpl_info);
    return true;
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
    const DataFile file = read_data_file(database_name, max_database_size);
    if (file.status == DataFile::Status::absent) {
        if (opens_as_file(existing_spelling(import_name)) &&
            Message(owner,
                    " Pas fichier warden2 disponible \n Voulez vous Importer le fichier warden ",
                    tpl_import) == 1) {
            if (!import_old(owner)) return DatabaseLoad::unreadable;
            drop_dangling_links();
            return DatabaseLoad::loaded;
        }
        return start_empty(false);
    }
    if (file.status != DataFile::Status::read) {
        tell_not_read(owner, existing_spelling(database_name), file.status);
        return DatabaseLoad::unreadable;
    }
    const DatabaseParse parse = parse_database(file.bytes);
    if (parse.empty) return start_empty(true);
    take_database(parse, file.bytes);
    if (parse.damaged() && !keep_damaged(owner, file, parse)) return DatabaseLoad::not_kept;
    if (parse.previous_format && !convert_previous(owner)) return DatabaseLoad::not_converted;
    drop_dangling_links();
    return DatabaseLoad::loaded;
}

}  // namespace warden
