#include "transfer/affect.h"

#include <cstdio>
#include <cstring>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "base/key_names.h"
#include "db/record_changes.h"
#include "db/records.h"
#include "keylink/com_port.h"
#include "keylink/key_memory.h"
#include "keylink/link.h"
#include "present/dates.h"

namespace warden {

namespace {

constexpr std::uint8_t family_memory = 0x09;  // small memory key with a kind byte
constexpr int removal_tries = 1000;

// A key as it goes into a person record: serial most significant byte first, type code, number.
struct Key {
    std::uint8_t family;
    std::uint8_t serial[6];
    std::uint8_t type;
    std::uint32_t number;
};

// The key on the reader; false when lec_ident gave up.
bool read_key(Owner owner, Key& key) {
    if (lec_ident(owner) == -1) return false;
    key.family = code_clef[0];
    for (int k = 0; k < 6; ++k)
        key.serial[k] = code_clef[7 - k];
    key.type = key.family == family_memory ? static_cast<std::uint8_t>(verf_polyn()) : key.family;
    key.number = key.type == type_titul ? get_u32(code_clef + 9) : 0;
    return true;
}

// Only PROG and holder keys of the small memory family, and no history key.
bool accepted_family(const Key& key) {
    if (key.family == family_memory) return key.type == type_prog || key.type == type_titul;
    return key.family != type_hist16 && key.family != type_hist64;
}

bool registered(const Key& key) {
    std::uint8_t probe[8] = {};
    std::memcpy(probe, key.serial, 6);
    probe[6] = key.type;
    return cher_nbr_clef(probe) >= 0;
}

bool refuse(Owner owner, std::string_view text) {
    Message(owner, text, tpl_info);
    return false;
}

bool first_key_accepted(Owner owner, const Key& key, Keys keys) {
    if (!accepted_family(key))
        return refuse(owner,
                      " Clef refusée  Uniquement Clef prog titulaire ou autre types  sauf "
                      "famille 0A et 0C"_cp);
    if (keys == Keys::single && key.type == type_prog)
        return refuse(owner, " Les clef Prog doivent être  saisie par couple de même type"_cp);
    if (registered(key)) return refuse(owner, " Clef deja enregistrée "_cp);
    return true;
}

bool second_key_accepted(Owner owner, const Key& first, const Key& key) {
    if (!accepted_family(key))
        return refuse(owner,
                      " Clef refusée  Uniquement Clef prog titulaire ou autre types  sauf "
                      "famille 0A et 0C"_cp);
    if ((first.type == type_prog || key.type == type_prog) && first.type != key.type)
        return refuse(owner, " Les clefs PROG doivent être  enregistré par couple de même type"_cp);
    if (std::memcmp(first.serial, key.serial, 6) == 0)
        return refuse(owner, " Les paires de clefs , doivent avoir un numero different . ");
    if (registered(key)) return refuse(owner, " Clef deja enregistrée "_cp);
    return true;
}

// Prompts for a key until one is read: false when the operator cancelled the prompt.
bool prompt_key(Owner owner, std::string_view prompt, Key& key) {
    for (;;) {
        if (Message(owner, prompt, tpl_key_prompt) != 1) return false;
        if (read_key(owner, key)) return true;
    }
}

// The first key: the link is looked for again before every prompt.
bool first_key(Owner owner, Keys keys, Key& key) {
    for (;;) {
        if (com_init(owner, 1) == 0) return false;
        if (Message(owner, "\x01 Lecture Premiere Clef ", tpl_key_prompt) != 1) return false;
        if (read_key(owner, key) && first_key_accepted(owner, key, keys)) return true;
    }
}

void put_key(std::uint8_t* field, const Key& key) {
    std::memcpy(field, key.serial, 6);
    field[6] = key.type;
    field[7] = 0;
    put_u32(field + 8, key.number);
}

// The first key lets go of the reader before the second is asked for.
void wait_key_removed(Owner owner) {
    int tries = 0;
    while (tries < removal_tries && touchreset() == reset_key) {
        // Resets take a few milliseconds each on a real reader: keep the windows painted.
        if (++tries % 50 == 0) operator_seam().pump();
    }
    if (tries == removal_tries) Message(owner, " Changer de clef  ", tpl_info);
}

}  // namespace

std::string affect_today() {
    date_o = read_clock();
    char text[32];
    std::snprintf(text, sizeof text, "  %2d/%2d/%2d ", date_o.day, date_o.month,
                  static_cast<int>(date_o.year));
    return text;
}

Affected register_person(Owner owner, const PersonForm& form, Keys keys) {
    const std::string name = upper_1252(form.name.substr(0, 15));
    if (cher_affec_t(name.c_str()) >= 0) {
        refuse(owner, " Appellation deja utilisée "_cp);
        return Affected::stay_open;
    }
    std::string date = form.date;
    if (!verif_date(date)) {
        refuse(owner, " Date  Invalide ");
        return Affected::stay_open;
    }

    std::uint8_t record[affec_rec::size] = {};
    put_field_text(record + affec_rec::name, affec_rec::name_width, name);
    record[affec_rec::date] = date_o.day;
    record[affec_rec::date + 1] = date_o.month;
    put_u16(record + affec_rec::date + 2, static_cast<std::uint16_t>(date_o.year));
    put_field_text(record + affec_rec::matricule, affec_rec::matricule_width,
                   form.matricule.substr(0, 7));
    put_field_text(record + affec_rec::groupe, affec_rec::groupe_width, form.groupe.substr(0, 7));

    Key first{};
    if (!first_key(owner, keys, first)) return Affected::left;
    put_key(record + affec_rec::key1_serial, first);

    if (keys == Keys::single) {
        put_key(record + affec_rec::key2_serial, first);
    } else {
        wait_key_removed(owner);
        Key second{};
        do {
            if (!prompt_key(owner, "\x01 Lecture Deuxieme Clef ", second)) return Affected::left;
        } while (!second_key_accepted(owner, first, second));
        put_key(record + affec_rec::key2_serial, second);
    }

    if (!ajout_affec(owner, record)) return Affected::left;
    return Affected::saved;
}

}  // namespace warden
