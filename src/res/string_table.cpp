/*
 * Holds the program's string table as a constant array and looks texts up by resource number. The
 * accented column titles go through the _cp literal first and enter the table as named constants;
 * the other texts are plain literals.
 */
#include "res/string_table.h"

#include <array>

#include "base/cp1252.h"

namespace warden {

namespace {

struct StringEntry {
    int id;
    std::string_view text;
};

// Column titles of the list windows, blanks included.
constexpr auto capacite = " Capacité "_cp;
constexpr auto mise_a_jour = " Mise à jour "_cp;
constexpr auto ordre = " N° d'ordre"_cp;

// Kept in increasing order of id.
constexpr std::array string_table{
    StringEntry{ids_setup_data, "WARDEN"}, StringEntry{1001, " Appellation "},
    StringEntry{1002, " Numero "},         StringEntry{1003, " Type "},
    StringEntry{1004, " Secteur "},        StringEntry{1005, " Code "},
    StringEntry{1006, capacite},           StringEntry{1007, mise_a_jour},
    StringEntry{1008, " Date "},           StringEntry{1009, ordre},
    StringEntry{2001, " Nom Prenom "},     StringEntry{2002, " Matricule "},
    StringEntry{2003, " Groupe "},         StringEntry{2004, " Type Clef 1"},
    StringEntry{2005, " Numero Clef 1"},   StringEntry{2006, " Type Clef 2"},
    StringEntry{2007, " Numero Clef 2"},   StringEntry{2011, "Habil"},
};

}  // namespace

// A linear scan that returns the first entry with a matching id, so a correct result does not
// depend on the table's order. An id absent from the table, such as 1010, gives an empty view.
std::string_view load_string(int id) {
    for (const StringEntry& entry : string_table)
        if (entry.id == id) return entry.text;
    return {};
}

}  // namespace warden
