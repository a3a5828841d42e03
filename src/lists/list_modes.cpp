/*
 * Holds the button sets of the eight list templates and the table of the thirteen list modes as
 * constant arrays. A mode names its template by id; list_template searches the templates for that
 * id, while list_mode indexes the mode table by mode number, so the entries must stay in
 * ListModeId order.
 */
#include "lists/list_modes.h"

#include "base/cp1252.h"

namespace warden {

namespace {

// The & marks the letter that follows as the button's accelerator.
constexpr auto ajouter = "&AJOUTER"_cp;
constexpr auto supprimer = "SUPP&RIMER"_cp;
constexpr auto modifier = "&MODIFIER"_cp;
constexpr auto imprimer = "IM&PRIMER"_cp;
constexpr auto sortir = "&SORTIR"_cp;
constexpr auto ok = "&OK"_cp;
constexpr auto identifier = "&IDENTIFIER CLEF"_cp;
constexpr auto clef_memoire = "CLEF MEMOIRE"_cp;
constexpr auto transfer_d = "TRANSFER D"_cp;
constexpr auto enregistrer = "&ENREGISTRER"_cp;

// Command ids are reused with different labels: 106 is AJOUTER here, IDENTIFIER CLEF in template
// 11 and CLEF MEMOIRE in 15, so a handler must look at the template as well as the id.
constexpr TemplateButton t9[] = {
    {106, ajouter}, {105, supprimer}, {103, modifier}, {102, imprimer}, {2, sortir}};
constexpr TemplateButton t10[] = {{102, imprimer}, {2, sortir}};
constexpr TemplateButton t11[] = {
    {106, identifier}, {105, ajouter}, {103, supprimer}, {102, imprimer}, {2, sortir}};
constexpr TemplateButton t14[] = {{102, ok}, {2, sortir}};
constexpr TemplateButton t15[] = {
    {106, clef_memoire}, {105, transfer_d}, {103, modifier}, {102, imprimer}, {2, sortir}};
constexpr TemplateButton t20[] = {{103, enregistrer}, {102, imprimer}, {2, sortir}};
constexpr TemplateButton t21[] = {{102, imprimer}, {2, sortir}};
constexpr TemplateButton t22[] = {{103, modifier}, {102, imprimer}, {2, sortir}};

// Only template 21 asks for a list box and only template 15 for the communication group.
constexpr ListTemplate templates[] = {
    {9, t9, false, false},   {10, t10, false, false}, {11, t11, false, false},
    {14, t14, false, false}, {15, t15, false, true},  {20, t20, false, false},
    {21, t21, true, false},  {22, t22, false, false},
};

// The leading blanks shift the text within the caption; each caption followed by a caption line
// ends in a blank, which keeps it apart from that line.
constexpr auto habilitations = "           Habilitations "_cp;
constexpr auto evenements = " Evenements "_cp;
constexpr auto rep_clefs = "           Répertoire des clefs"_cp;
constexpr auto rep_serrures = "           Répertoire des Serrures"_cp;
constexpr auto habil_personne = "           Habilitation Personne : "_cp;
constexpr auto habil_serrure = "           Habilitation "_cp;
constexpr auto choose_lock = "           Habilitation serrure ?"_cp;
constexpr auto choose_person = "           Habilitation Personne ?"_cp;
constexpr auto evolution = "         Evolution des affectation Clés "_cp;
constexpr auto habil_maitre = "  Habilitation Maître   "_cp;
constexpr auto transfer = "  Transfer habilitation serrure ?"_cp;

// Modes 8 and 9 have no columns and open template 21; mode 9 has an empty caption, and modes 11
// and 12 are identical entries. Person-row modes use 0x1F or 0x3F and lock-row modes 0x7F or 0xFF.
constexpr ListMode modes[list_mode_count] = {
    {10, habilitations, CaptionLine::read_lock, &l_config_ser, ListRows::none, 0},
    {20, evenements, CaptionLine::read_lock, &l_hist_ser, ListRows::none, 0},
    {11, rep_clefs, CaptionLine::none, &acdclef, ListRows::persons, 0x1F},
    {9, rep_serrures, CaptionLine::none, &acdSerrure, ListRows::locks, 0x7F},
    {22, habil_personne, CaptionLine::current_person, &habilser_clef, ListRows::locks, 0xFF},
    {15, habil_serrure, CaptionLine::current_lock, &habilclef_ser, ListRows::persons, 0x3F},
    {14, choose_lock, CaptionLine::none, &acdSerrure, ListRows::locks, 0x7F},
    {14, choose_person, CaptionLine::none, &acdclef, ListRows::persons, 0x1F},
    {21, evolution, CaptionLine::none, nullptr, ListRows::none, 0},
    {21, {}, CaptionLine::none, nullptr, ListRows::none, 0},
    {22, habil_maitre, CaptionLine::current_lock, &habilclef_ser, ListRows::persons, 0x3F},
    {14, transfer, CaptionLine::none, &acdSerrure, ListRows::locks, 0x7F},
    {14, transfer, CaptionLine::none, &acdSerrure, ListRows::locks, 0x7F},
};

}  // namespace

// Any other id, e.g. 12, gives nullptr.
const ListTemplate* list_template(int id) {
    for (const ListTemplate& t : templates)
        if (t.id == id) return &t;
    return nullptr;
}

const ListMode* list_mode(int mode) {
    // Negative numbers and 13 or more give nullptr instead of reading past the table.
    if (mode < 0 || mode >= list_mode_count) return nullptr;
    return &modes[mode];
}

}  // namespace warden
