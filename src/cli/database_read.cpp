#include "cli/database_read.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "db/database.h"
#include "db/files.h"
#include "db/records.h"

namespace warden::cli {

namespace {

// True when loading would take the file as it stands, with nothing to write back.
bool loads_as_is(const std::vector<std::uint8_t>& file) {
    if (file.size() < header_size || get_u32(file.data()) != magic_current) return false;
    const std::uint64_t persons = get_u32(file.data() + 4);
    const std::uint64_t locks = get_u32(file.data() + 8);
    const std::uint64_t links = get_u32(file.data() + 12);
    return persons % affec_rec::size == 0 && locks % ser_rec::size == 0 &&
           links % lien_rec::size == 0 && persons + locks + links <= file.size() - header_size;
}

}  // namespace

database_state load_database_read_only() {
    reset_database();
    alloc_m(block_slack);
    const std::string name = existing_spelling(database_name);
    std::error_code error;
    if (!std::filesystem::exists(name, error)) return database_state::absent;
    std::ifstream in(name, std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
    if (!std::filesystem::is_regular_file(name, error) || !in.is_open() || in.bad()) {
        std::fprintf(stderr, "warden-cli: %s : lecture impossible\n", name.c_str());
        return database_state::refused;
    }
    if (!loads_as_is(file)) {
        std::fprintf(stderr,
                     "warden-cli: %s est d'un format ancien, vide ou endommagé ; ouvrez-le "
                     "d'abord avec le programme warden\n",
                     name.c_str());
        return database_state::refused;
    }
    load_file(nullptr);
    return database_state::loaded;
}

}  // namespace warden::cli
