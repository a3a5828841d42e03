/*
 * Lists the main menu as one flat table in display order, each item's first field giving its
 * level: every popup is followed by its own items one level deeper. Communications thus holds two
 * popups at level 1 whose entries sit at level 2, and "Efface clef Hist" back at level 1 follows
 * the second of them.
 */
#include "res/menu.h"

#include <array>

#include "base/cp1252.h"

namespace warden {

namespace {

// Labels with accented letters are built with the _cp suffix and named here; the other labels are
// plain ASCII and written in place.
constexpr auto master_key = "&Clef Maître"_cp;
constexpr auto interface_box = "Boîtier Interface"_cp;

constexpr std::array menu_items{
    MenuItem{0, "Fichier", menu_popup},
    MenuItem{1, "Archive", idm_archive},
    MenuItem{1, "Mots de passe", idm_passwords},
    MenuItem{1, "", menu_separator},
    MenuItem{1, "Exit", idm_exit},
    MenuItem{0, "&Serrure", menu_popup},
    MenuItem{1, "Affectation", idm_lock_assignment},
    MenuItem{0, "&Clef", menu_popup},
    MenuItem{1, "Identification", idm_key_identification},
    MenuItem{1, "Affectation", idm_key_assignment},
    MenuItem{1, "Evolution", idm_key_evolution},
    MenuItem{0, "&Habilitation", menu_popup},
    MenuItem{1, "&Serrures", idm_authorize_locks},
    MenuItem{1, "&Personnes", idm_authorize_persons},
    MenuItem{1, master_key, idm_authorize_master_key},
    MenuItem{0, "Co&mmunications", menu_popup},
    MenuItem{1, "Clef Memoire", menu_popup},
    MenuItem{2, "Lecture Habilitation", idm_key_read_authorizations},
    MenuItem{2, "Lecture Evenement", idm_key_read_events},
    MenuItem{2, "Ecriture Habilitation", idm_key_write_authorizations},
    MenuItem{1, interface_box, menu_popup},
    MenuItem{2, "Lecture Habilitation", idm_box_read_authorizations},
    MenuItem{2, "Lecture Historique", idm_box_read_history},
    MenuItem{2, "Ecriture Habilitation", idm_box_write_authorizations},
    MenuItem{1, "Efface clef Hist", idm_erase_history_key},
    MenuItem{0, "Aide", menu_popup, true},
    MenuItem{1, "Aide", idm_help},
    MenuItem{1, "A propos de...", idm_about},
};

}  // namespace

// The span views the namespace-scope table, so it stays valid for the whole run.
std::span<const MenuItem> menu_warden() {
    return menu_items;
}

}  // namespace warden
