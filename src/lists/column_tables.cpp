#include "lists/column_tables.h"

#include <array>

#include "db/cp1252.h"

namespace warden {

namespace {

constexpr std::array<APPCOLUMNDEF, 7> serrure{
    {{1001, 150}, {1002, 100}, {1003, 78}, {1004, 80}, {1005, 60}, {1006, 95}, {1007, 80}}};
constexpr std::array<APPCOLUMNDEF, 7> clef{
    {{2001, 150}, {2002, 75}, {2003, 75}, {2004, 70}, {2005, 108}, {2006, 70}, {2007, 108}}};
constexpr std::array<APPCOLUMNDEF, 8> ser_of_clef{{{1001, 150},
                                                   {2011, 40},
                                                   {1002, 100},
                                                   {1003, 78},
                                                   {1004, 70},
                                                   {1005, 70},
                                                   {1006, 95},
                                                   {1007, 80}}};
constexpr std::array<APPCOLUMNDEF, 8> clef_of_ser{{{2001, 150},
                                                   {2011, 40},
                                                   {2002, 70},
                                                   {2003, 70},
                                                   {2004, 70},
                                                   {2005, 108},
                                                   {2006, 70},
                                                   {2007, 108}}};
constexpr std::array<APPCOLUMNDEF, 5> config{
    {{2001, 150}, {2005, 120}, {2004, 105}, {2007, 120}, {2006, 105}}};
constexpr std::array<APPCOLUMNDEF, 5> hist{
    {{2001, 200}, {2005, 120}, {2004, 105}, {1008, 170}, {1009, 80}}};

struct Title {
    std::uint16_t id;
    std::string_view text;
};

constexpr auto appellation = " Appellation "_cp;
constexpr auto numero = " Numero "_cp;
constexpr auto type = " Type "_cp;
constexpr auto secteur = " Secteur "_cp;
constexpr auto code = " Code "_cp;
constexpr auto capacite = " Capacité "_cp;
constexpr auto mise_a_jour = " Mise à jour "_cp;
constexpr auto date = " Date "_cp;
constexpr auto ordre = " N° d'ordre"_cp;
constexpr auto nom = " Nom Prenom "_cp;
constexpr auto matricule = " Matricule "_cp;
constexpr auto groupe = " Groupe "_cp;
constexpr auto type1 = " Type Clef 1"_cp;
constexpr auto numero1 = " Numero Clef 1"_cp;
constexpr auto type2 = " Type Clef 2"_cp;
constexpr auto numero2 = " Numero Clef 2"_cp;
constexpr auto habil = "Habil"_cp;

constexpr std::array<Title, 17> titles{{{1001, appellation},
                                        {1002, numero},
                                        {1003, type},
                                        {1004, secteur},
                                        {1005, code},
                                        {1006, capacite},
                                        {1007, mise_a_jour},
                                        {1008, date},
                                        {1009, ordre},
                                        {2001, nom},
                                        {2002, matricule},
                                        {2003, groupe},
                                        {2004, type1},
                                        {2005, numero1},
                                        {2006, type2},
                                        {2007, numero2},
                                        {2011, habil}}};

}  // namespace

const ColumnTable acdSerrure{serrure};
const ColumnTable acdclef{clef};
const ColumnTable habilser_clef{ser_of_clef};
const ColumnTable habilclef_ser{clef_of_ser};
const ColumnTable l_config_ser{config};
const ColumnTable l_hist_ser{hist};

std::string_view column_title(std::uint16_t id) {
    for (const Title& t : titles)
        if (t.id == id) return t.text;
    return {};
}

}  // namespace warden
