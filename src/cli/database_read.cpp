/*
 * Reads the working directory's database file and takes it only when parsing says it loads
 * unchanged, reporting each refusal in French on the standard error stream. The state is reset
 * before anything is read, so an absent or refused file leaves the database as reset_database left
 * it.
 */
#include "cli/database_read.h"

#include <cstdio>
#include <string>

#include "db/database.h"
#include "db/database_parse.h"
#include "db/files.h"

namespace warden::cli {

database_state load_database_read_only() {
    reset_database();
    alloc_m(block_slack);
    const std::string name = existing_spelling(database_name);
    const DataFile file = read_data_file(name, max_database_size);
    // Only a file that was read goes on to parsing; an absent file is not an error, and every
    // other status is refused with its own message.
    switch (file.status) {
        case DataFile::Status::absent:
            return database_state::absent;
        case DataFile::Status::read:
            break;
        case DataFile::Status::not_a_file:
            std::fprintf(stderr,
                         "warden-cli: %s : lecture impossible (répertoire, tube ou "
                         "périphérique)\n",
                         name.c_str());
            return database_state::refused;
        case DataFile::Status::too_large:
            std::fprintf(stderr,
                         "warden-cli: %s : lecture impossible (plus grand que toute base de "
                         "données)\n",
                         name.c_str());
            return database_state::refused;
        case DataFile::Status::unreadable:
            std::fprintf(stderr, "warden-cli: %s : lecture impossible\n", name.c_str());
            return database_state::refused;
    }
    const DatabaseParse parse = parse_database(file.bytes);
    // A file that is readable but would need creating, importing, converting or repairing is
    // refused rather than changed, because this loader never writes.
    if (!parse.loads_as_is()) {
        std::fprintf(stderr,
                     "warden-cli: %s est d'un format ancien, vide ou endommagé ; ouvrez-le "
                     "d'abord avec le programme warden\n",
                     name.c_str());
        return database_state::refused;
    }
    take_database(parse, file.bytes);
    drop_dangling_links();
    return database_state::loaded;
}

}  // namespace warden::cli
