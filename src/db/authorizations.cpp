/*
 * Applies the rules for ordinary authorizations and master couples between a person's keys and a
 * lock, working on the link records that cher_lien finds and append_lien adds. verif_s_habil
 * decides whether an ordinary grant is allowed. modif_habil flags or unflags a link's person field
 * to withdraw or restore an authorization, and modif_maitre flags the lock field to form a master
 * couple or clears it to undo one. Each accepted change ends in changed, which clears the lock's
 * transfer date. habil_ser lists the persons whose link to the lock is active.
 */
#include "db/authorizations.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "base/key_names.h"
#include "db/link_index.h"
#include "db/record_changes.h"
#include "db/records.h"

namespace warden {

namespace {

// Shows the text as an information message and returns 0, the refusal value of every int function
// here.
int refuse(Owner owner, std::string_view text) {
    Message(owner, text, tpl_info);
    return 0;
}

bool valid(std::uint16_t lock, std::uint16_t person) {
    return lock < nb_ser() && person < nb_affec();
}

void set_flag(std::int32_t link, std::size_t field, bool on) {
    // The low 16 bits of link are its index, and the bits above are the flags cher_lien returns
    // with it. field selects the person or lock word, whose flag bit is set or masked off while
    // its index bits are kept.
    std::uint8_t* word = lien(static_cast<std::size_t>(link & 0xFFFF)) + field;
    const std::uint16_t value = get_u16(word);
    put_u16(word, on ? value | lien_rec::flag : value & lien_rec::index_mask);
}

// The lock's authorizations changed: it is not up to date until it is programmed again.
int changed(std::uint16_t lock) {
    // Returns 1 so an accepted change can end with return changed(lock).
    set_dat_tfr(lock, 0);
    return 1;
}

// A lock has at most one PROG couple and one couple of another type.
bool couple_taken(Owner owner, std::uint16_t lock, std::uint8_t type) {
    if (type == type_prog) {
        if (verf_maitre(type_prog, lock) == 0) return false;
        refuse(owner,
               " Il y a deja un couple de clef PROG , effacer ce couple avant de programmer ce "
               "nouveau couple");
        return true;
    }
    if (verf_maitre(0, lock) == 0) return false;
    refuse(owner,
           " Il y a deja un couple de clef Maître ,  effacer ce couple avant de programmer ce "
           "nouveau couple"_cp);
    return true;
}

}  // namespace

int verif_s_habil(Owner owner, std::uint16_t lock, std::uint16_t person) {
    const std::uint8_t* r = affec(person);
    const std::uint8_t key1 = r[affec_rec::key1_type];
    const std::uint8_t key2 = r[affec_rec::key2_type];
    // The checks run in order. An access-type first key passes at once, and PROG is refused.
    // Without the model option the second key must be access type. Otherwise the first key must
    // match the lock's nonzero client family or be titular, so a lock whose family is 0 accepts
    // only access keys.
    if (key1 == type_acces) return 1;
    if (key1 == type_prog) return refuse(owner, " Type de clef non accepté en clef d'accès "_cp);
    if (!model_has_option(get_u32(ser(lock) + ser_rec::number)) && key2 != type_acces)
        return refuse(owner, " Type de clef non accepté en clef d'accès "_cp);
    const std::uint8_t master = ser(lock)[ser_rec::client_family];
    if (master != 0 && (master == key1 || key1 == type_titul)) return 1;
    return refuse(owner,
                  " Les clef d'accés client doivent être du  même type que les clefs maîtres "_cp);
}

int modif_habil(Owner owner, std::uint16_t lock, std::uint16_t person, HabilList list) {
    if (!valid(lock, person)) return 0;
    if (!verif_s_habil(owner, lock, person)) return 0;
    const std::int32_t link = cher_lien(person, lock);
    if (link < 0) {
        // A new link takes a place in the lock's capacity, so v_nb_lien checks that room is left
        // before the link is appended.
        if (!v_nb_lien(owner, lock) || !append_lien(owner, person, lock)) return 0;
    } else if (link & lien_flag_b) {
        // A link that is part of a master couple stays unchanged; list only chooses the wording of
        // the hint.
        if (list == HabilList::by_person)
            return refuse(owner, " Modification habilitation  dans le menu Clef Maître"_cp);
        return refuse(owner, " Modification habilitation  dans le menu :clef maître"_cp);
    } else if (!(link & lien_flag_a)) {
        set_flag(link, lien_rec::person, true);
    } else {
        // Restoring a withdrawn link takes back a place in the lock's capacity, so the capacity is
        // checked again. Withdrawing needs no such check.
        if (!v_nb_lien(owner, lock)) return 0;
        set_flag(link, lien_rec::person, false);
    }
    return changed(lock);
}

int modif_maitre(Owner owner, std::uint16_t lock, std::uint16_t person) {
    if (!valid(lock, person)) return 0;
    const std::uint8_t* r = affec(person);
    const std::uint8_t type = r[affec_rec::key1_type];
    const bool any_type = model_has_option(get_u32(ser(lock) + ser_rec::number));
    // Titular keys are never accepted as master keys. Types other than access and PROG need the
    // lock model's option.
    if ((!any_type && type != type_acces && type != type_prog) || type == type_titul)
        return refuse(owner, " Type de clef non accepté en clef maître "_cp);
    if (type != r[affec_rec::key2_type])
        return refuse(owner,
                      " Les clefs maître sont obligatoirement   des couples de même type "_cp);
    if (std::memcmp(r + affec_rec::key1_serial, r + affec_rec::key2_serial,
                    affec_rec::serial_width) == 0)
        return refuse(owner,
                      " Les paires de clefs maître, doivent avoir un numero different . "_cp);

    std::uint8_t* family = ser(lock) + ser_rec::client_family;
    const std::int32_t link = cher_lien(person, lock);
    // A link without lien_flag_a is an active ordinary authorization, which must be erased before
    // a couple can form.
    if (link >= 0 && !(link & lien_flag_a))
        return refuse(owner,
                      " Cette clef a deja une simple habilitation , effacer d'abord cette "
                      "habilitation .");
    // Calling this again on the lock's couple undoes it. The lock-field flag is cleared, the
    // person-field flag stays set so the link becomes a withdrawn authorization, and the family
    // returns to 0.
    if (link >= 0 && (link & lien_flag_b)) {
        set_flag(link, lien_rec::lock, false);
        *family = 0;
        return changed(lock);
    }
    if (couple_taken(owner, lock, type)) return 0;
    if (link < 0) {
        // A new couple gets both fields flagged at once. An existing withdrawn link only gains the
        // lock-field flag.
        if (!append_lien(owner, person | lien_rec::flag, lock | lien_rec::flag)) return 0;
    } else {
        set_flag(link, lien_rec::lock, true);
    }
    // A PROG couple leaves the client family as it was.
    if (type != type_prog) *family = type;
    return changed(lock);
}

std::vector<std::uint16_t> habil_ser(std::uint16_t lock) {
    std::vector<std::uint16_t> persons;
    for (const std::uint32_t i : liens_ser(lock)) {
        const std::uint16_t person = get_u16(lien(i) + lien_rec::person) & lien_rec::index_mask;
        // A pair's first link is the one that counts, as cher_lien finds it.
        if (person < nb_affec() && cher_lien(person, lock) == static_cast<std::int32_t>(i))
            persons.push_back(person);
    }
    // Sorting gives person order, whatever order liens_ser returns the links in.
    std::sort(persons.begin(), persons.end());
    return persons;
}

}  // namespace warden
