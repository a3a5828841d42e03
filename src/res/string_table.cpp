#include "res/string_table.h"

#include <array>

namespace warden {

namespace {

struct StringEntry {
    int id;
    std::string_view text;
};

// Kept in increasing order of id.
constexpr std::array string_table{
    StringEntry{ids_setup_data, "WARDEN"},
};

}  // namespace

std::string_view load_string(int id) {
    for (const StringEntry& entry : string_table)
        if (entry.id == id) return entry.text;
    return {};
}

}  // namespace warden
