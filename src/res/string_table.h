// The program's string table: texts looked up by their resource number, in code page 1252.
#pragma once

#include <string_view>

namespace warden {

// The program's name: window title, menu and class name ("WARDEN").
inline constexpr int ids_setup_data = 20;

// The text of that entry; empty when the table has none.
std::string_view load_string(int id);

}  // namespace warden
