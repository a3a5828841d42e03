/*
 * Moves a lock between the dialog's texts and its stored record. A lock value keeps the number in
 * its low 28 bits and the model in the top 4, while the record's model byte holds a separate model
 * code with the 80- or 320-key option in its high nibble. store_lock checks the number, the
 * appellation and the dates in that order and builds the record only once all pass, so a refusal
 * calls neither modif_ser nor ajout_ser.
 */
#include "present/lock_form.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "base/parm_ram.h"
#include "db/record_changes.h"
#include "db/records.h"
#include "present/dates.h"

namespace warden {

namespace {

// number_limit - 1 masks the lock number out of a lock value; the model sits in the bits from 28
// up.
constexpr std::uint32_t number_limit = 0x10000000;  // 28 bits
constexpr std::uint8_t option_80 = 0x10;
constexpr std::uint8_t option_320 = 0x20;
// Byte 42 numbers the models 1 "Warden", 3 "WDN LX", 2 "Warden2", 4 "WDN LX2".
constexpr std::array<std::uint8_t, 4> model_code{1, 3, 2, 4};

std::string first(const std::string& text, std::size_t n) {
    return text.substr(0, n);
}

std::string format_date(const char* format, unsigned day, unsigned month, unsigned year) {
    char text[40];
    std::snprintf(text, sizeof text, format, day, month, year);
    return text;
}

// A stored date is 4 bytes: day, month, then the year read by get_u16 at offset 2, the layout
// put_date writes.
std::string stored_date(const std::uint8_t* p) {
    return format_date(" %02u %02u %04u ", p[0], p[1], get_u16(p + 2));
}

void put_date(std::uint8_t* p, const date_time& d) {
    p[0] = d.day;
    p[1] = d.month;
    put_u16(p + 2, static_cast<std::uint16_t>(d.year));
}

// The number as the original reads it: a decimal number with an optional sign, 0 when the text
// does not begin with one.
long long typed_number(const std::string& text) {
    // Only the first 15 bytes are parsed, so text without leading digits, such as "abc", reads as
    // 0 and is refused like the number 0.
    return std::strtoll(first(text, 15).c_str(), nullptr, 10);
}

int refuse(Owner owner, std::string_view text) {
    Message(owner, text, tpl_info);
    return 0;
}

bool is_other_lock(std::int32_t found, bool modifying) {
    // Any match is a clash for a new lock; when modifying, a match on the current record is the
    // lock itself and is allowed.
    return found >= 0 && (!modifying || found != current_record());
}

}  // namespace

LockForm new_lock_form() {
    date_o = read_clock();
    LockForm form;
    const auto year = static_cast<unsigned>(date_o.year);
    form.date = format_date("%2u/%2u/%2u", date_o.day, date_o.month, year);
    // The battery field is the same day and month four years on; the year is printed in full, not
    // as two digits.
    form.battery = format_date("%2u/%2u/%2u", date_o.day, date_o.month, year + 4);
    form.family = "??";
    return form;
}

LockForm lock_form_of(std::uint16_t lock) {
    const std::uint8_t* r = ser(lock);
    const std::uint32_t value = get_u32(r + ser_rec::number);
    LockForm form;
    char number[16];
    std::snprintf(number, sizeof number, "%08u", value & (number_limit - 1));
    form.number = number;
    form.appellation = field_text(r + ser_rec::appellation, ser_rec::appellation_width);
    form.secteur = field_text(r + ser_rec::secteur, ser_rec::secteur_width);
    form.code = field_text(r + ser_rec::code, ser_rec::code_width);
    form.date = stored_date(r + ser_rec::date);
    form.battery = stored_date(r + ser_rec::battery_date);
    // For value 0x20000123 the model is 2 and the number shows as 00000291; a top nibble above 3
    // shows as Warden.
    const unsigned model = value >> 28;
    form.model = model <= model_wdn_lx2 ? static_cast<int>(model) : model_warden;
    form.keys80 = (r[ser_rec::model] >> 4) == 1;
    const std::uint8_t family = r[ser_rec::client_family];
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", family);
    form.family = family ? hex : "??";
    return form;
}

int store_lock(Owner owner, const LockForm& form) {
    const bool modifying = parm_ram[2] == 1;
    const long long typed = typed_number(form.number);
    if (typed == 0) return refuse(owner, " Le Numero de serrure  doit être different de 0"_cp);
    if (typed < 0 || typed >= number_limit)
        return refuse(owner, " Le Numero de serrure  doit être inferieur à  200 000 000"_cp);

    const int model =
        form.model >= model_warden && form.model <= model_wdn_lx2 ? form.model : model_warden;
    std::uint8_t model_byte = model_code[model];
    // Only Warden2 and WDN LX2 carry the key option: Warden2 with 80 keys gives 0x12, with 320
    // keys 0x22.
    if (model_has_keys_option(model)) model_byte |= form.keys80 ? option_80 : option_320;
    // typed is already below number_limit, so it cannot spill into the model bits: number 291 with
    // model 3 gives 0x30000123.
    const std::uint32_t value = static_cast<std::uint32_t>(typed) | (std::uint32_t(model) << 28);

    if (is_other_lock(cher_nbr_ser(value), modifying))
        return refuse(owner, " Numero Serrure deja utilisé "_cp);

    const std::string appellation = upper_1252(first(form.appellation, 15));
    if (appellation.empty()) return refuse(owner, " Nom obligatoire ");
    if (is_other_lock(cher_appel_ser(appellation.c_str()), modifying))
        return refuse(owner, "Appellation deja utilisée"_cp);

    std::string date = first(form.date, 19);
    if (!verif_date(date)) return refuse(owner, " Date  Invalide ");
    // The accepted date is taken from date_o right after its check, before the battery check
    // replaces it.
    const date_time lock_date = date_o;
    std::string battery = first(form.battery, 14);
    if (!verif_date(battery)) return refuse(owner, " Date  Invalide ");
    const date_time battery_date = date_o;

    std::uint8_t record[ser_rec::size] = {};
    put_u32(record + ser_rec::number, value);
    put_field_text(record + ser_rec::appellation, ser_rec::appellation_width, appellation);
    put_date(record + ser_rec::date, lock_date);
    put_date(record + ser_rec::battery_date, battery_date);
    put_field_text(record + ser_rec::secteur, ser_rec::secteur_width, first(form.secteur, 7));
    put_field_text(record + ser_rec::code, ser_rec::code_width, first(form.code, 5));
    record[ser_rec::model] = model_byte;
    if (modifying) {
        // A failing modif_ser or ajout_ser returns 0 without a message of its own.
        if (!modif_ser(current_record(), record)) return 0;
    } else if (!ajout_ser(owner, record)) {
        return 0;
    }
    return 1;
}

}  // namespace warden
