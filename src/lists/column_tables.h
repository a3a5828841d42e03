// The column tables of the list windows: for each kind of list, its columns in order with the
// string-table id of the title and the initial width in pixels.
#pragma once

#include <cstdint>
#include <span>

namespace warden {

struct APPCOLUMNDEF {
    std::uint16_t title;  // id of the title in the string table (load_string)
    std::uint16_t width;  // pixels
};

using ColumnTable = std::span<const APPCOLUMNDEF>;

// Lock directory and lock selection.
extern const ColumnTable acdSerrure;
// Person directory and person selection.
extern const ColumnTable acdclef;
// The locks of one person with the authorization marker.
extern const ColumnTable habilser_clef;
// The persons of one lock with the authorization marker.
extern const ColumnTable habilclef_ser;
// Authorizations read back from a memory key or the interface box.
extern const ColumnTable l_config_ser;
// Events read back from a history key or the interface box.
extern const ColumnTable l_hist_ser;

}  // namespace warden
