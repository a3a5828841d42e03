// The database check over any file, in the current form and in the older import form: the
// sections it finds lie inside the file and hold whole records; the records taken from them,
// saved, read back and taken again are the same records under the same header (a magic that
// is not the previous format's is kept as it was read), and the saved file loads as it is.
#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "db/database.h"
#include "db/database_parse.h"
#include "db/files.h"
#include "db/records.h"
#include "scratch_dir.h"

namespace {

using namespace warden;

void check_sections(const DatabaseParse& parse, std::size_t size) {
    const Section sections[] = {parse.persons, parse.locks, parse.links};
    const std::size_t records[] = {affec_rec::size, ser_rec::size, parse.link_size};
    std::size_t end = 0;
    for (int i = 0; i < 3; ++i) {
        const Section& s = sections[i];
        if (s.from < end || s.from + s.length > size || s.length % records[i] != 0) std::abort();
        end = s.from + s.length;
    }
}

std::vector<std::uint8_t> block() {
    return std::vector<std::uint8_t>(ptr, ptr + used_length());
}

void save_and_reload(const DatabaseParse& parse, std::span<const std::uint8_t> file) {
    reset_database();
    take_database(parse, file);
    if (parse.previous_format) convert_links();
    drop_dangling_links();
    const FileHeader taken = lg_file;
    const std::vector<std::uint8_t> records = block();

    if (!write_database(database_name)) std::abort();
    const DataFile saved = read_data_file(database_name, max_database_size);
    if (saved.status != DataFile::Status::read) std::abort();
    const DatabaseParse again = parse_database(saved.bytes);
    if (!again.loads_as_is()) std::abort();
    reset_database();
    take_database(again, saved.bytes);
    if (lg_file.magic != taken.magic || lg_file.lg_affec != taken.lg_affec ||
        lg_file.lg_ser != taken.lg_ser || lg_file.lg_lien != taken.lg_lien ||
        lg_file.save_count != static_cast<std::uint8_t>(taken.save_count + 1) || block() != records)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_scratch_dir();
    const std::span<const std::uint8_t> file(data, size);

    const DatabaseParse current = parse_database(file);
    check_sections(current, size);
    if (!current.empty) save_and_reload(current, file);

    const DatabaseParse older = parse_import(file);
    check_sections(older, size);
    if (older.loads_as_is()) save_and_reload(older, file);
    return 0;
}
