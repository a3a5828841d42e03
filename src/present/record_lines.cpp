/*
 * Builds the list lines of locks and persons column by column, each optional column appended only
 * when its flag is set and mostly followed by a stop at the line's length so far. Markers compare
 * each row with the current record: two stars for a link with flag b, one star for a link with
 * neither flag, blanks otherwise. print_affec with flags 0 returns the person's
 * authorization-image entry instead of a line.
 */
#include "present/record_lines.h"

#include <algorithm>

#include "base/bytes.h"
#include "base/key_names.h"
#include "base/text_columns.h"
#include "db/records.h"
#include "present/dates.h"

namespace warden {

namespace {

enum class link_state { none, active, withdrawn, master };

// A link with both flags counts as master, since flag b is tested first; cher_lien takes the
// person first, then the lock.
link_state link_between(std::uint16_t person, std::uint16_t lock) {
    const std::int32_t link = cher_lien(person, lock);
    if (link < 0) return link_state::none;
    if (link & lien_flag_b) return link_state::master;
    if (link & lien_flag_a) return link_state::withdrawn;
    return link_state::active;
}

// Fixed widths, 5 here and 4 for persons, keep the following columns aligned whether or not a
// marker shows.
const char* lock_marker(link_state state) {
    switch (state) {
        case link_state::master:
            return " **  ";
        case link_state::active:
            return "  *  ";
        default:
            return "     ";
    }
}

const char* person_marker(link_state state) {
    switch (state) {
        case link_state::master:
            return " ** ";
        case link_state::active:
            return "  * ";
        default:
            return "    ";
    }
}

// " %0Ns " of a text field: the field right-aligned between two blanks.
void append_field_right(std::string& text, const std::uint8_t* field, std::size_t width) {
    // The column is always width + 2 bytes, even for an empty field.
    text += ' ';
    append_right(text, field_text(field, width), width);
    text += ' ';
}

void append_day_month_year(std::string& text, std::uint8_t day, std::uint8_t month,
                           std::uint32_t year) {
    text += ' ';
    append_decimal(text, day, 2);
    text += ' ';
    append_decimal(text, month, 2);
    text += ' ';
    append_decimal(text, year, 4);
    text += ' ';
}

// Two hex digits per serial byte after one blank; print_affec counts these twelve digits back from
// the end for its stops.
void append_serial(std::string& text, const std::uint8_t* serial) {
    text += ' ';
    for (std::size_t k = 0; k < affec_rec::serial_width; ++k)
        append_hex(text, serial[k]);
}

}  // namespace

int print_appel_ser(std::string& text, std::uint8_t* stops, std::uint16_t lock, std::uint16_t flags,
                    std::uint16_t current) {
    if (stops) stops[0] = 0;
    if (lock >= nb_ser()) return 0;
    const std::uint8_t* r = ser(lock);
    const std::uint32_t value = get_u32(r + ser_rec::number);
    std::size_t next = 1;
    text = "  ";
    if (flags & ser_appellation)
        append_field_right(text, r + ser_rec::appellation, ser_rec::appellation_width);
    set_stop(stops, next++, text);
    if (flags & ser_marker) {
        text += lock_marker(link_between(current, lock));
        set_stop(stops, next++, text);
    }
    if (flags & ser_number) print_type_ser(text, value);
    // The number column ends before the model name, whether or not it was written.
    if (stops) stops[next++] = static_cast<std::uint8_t>(std::max<std::size_t>(text.size(), 9) - 9);
    set_stop(stops, next++, text);
    if (flags & ser_secteur) {
        append_field_right(text, r + ser_rec::secteur, ser_rec::secteur_width);
        set_stop(stops, next++, text);
    }
    if (flags & ser_code) {
        append_field_right(text, r + ser_rec::code, ser_rec::code_width);
        set_stop(stops, next++, text);
    }
    if ((flags & ser_option) && model_has_option(value))
        text += (r[ser_rec::model] & 0xF0) == 0x10 ? "  80  clefs " : "  320 clefs ";
    // This stop and the next are set whether or not their columns were written, so they fall at
    // the line's end when skipped.
    set_stop(stops, next++, text);
    if ((flags & ser_transfer) && model_has_option(value)) {
        const std::uint16_t year = get_u16(r + ser_rec::transfer + 2);
        // A zero year means no transfer was recorded.
        if (year == 0) {
            text += "     Non        ";
        } else {
            append_day_month_year(text, r[ser_rec::transfer], r[ser_rec::transfer + 1], year);
        }
    }
    set_stop(stops, next++, text);
    set_stop(stops, next, text);
    return 1;
}

int print_affec(std::string& text, std::uint8_t* stops, std::uint16_t person, std::uint16_t flags,
                std::uint16_t current) {
    if (stops) stops[0] = 0;
    if (person >= nb_affec()) return 0;
    // This path writes no column and returns affec_entry's result, 1 or -1, with the 16 raw bytes,
    // zeros included, as text.
    if (flags == 0) {
        std::uint8_t entry[affec_entry_size] = {};
        const int found = affec_entry(person, current, entry);
        text.assign(entry, entry + affec_entry_size);
        return found;
    }
    const std::uint8_t* r = affec(person);
    std::size_t next = 1;
    text = " ";
    append_left(text, field_text(r + affec_rec::name, affec_rec::name_width), 16);
    text += ' ';
    set_stop(stops, next++, text);
    if (flags & affec_marker) {
        text += person_marker(link_between(person, current));
        set_stop(stops, next++, text);
    }
    if (flags & affec_matricule) {
        text += ' ';
        append_field_right(text, r + affec_rec::matricule, affec_rec::matricule_width);
        set_stop(stops, next++, text);
    }
    if (flags & affec_groupe) {
        append_field_right(text, r + affec_rec::groupe, affec_rec::groupe_width);
        set_stop(stops, next++, text);
    }
    if (flags & affec_keys) {
        // Key 1 then key 2, each as its type name, found from the type and the serial's first
        // byte, followed by the serial.
        for (const bool first : {true, false}) {
            const std::size_t serial = first ? affec_rec::key1_serial : affec_rec::key2_serial;
            const std::uint8_t type = r[first ? affec_rec::key1_type : affec_rec::key2_type];
            text += "  ";
            type_clef_nbr(text, type, r[serial]);
            append_serial(text, r + serial);
            // The type column ends just before the twelve digits; the number column takes the
            // blank after them.
            if (stops) {
                // If the line is 60 bytes after a serial, the stops are 48, just before the twelve
                // digits, and 61.
                stops[next++] = static_cast<std::uint8_t>(text.size() - 12);
                stops[next++] = static_cast<std::uint8_t>(text.size() + 1);
            }
        }
    }
    if (flags & affec_today) {
        // Reads the clock into the shared date_o, replacing whatever date it held.
        date_o = read_clock();
        append_day_month_year(text, date_o.day, date_o.month,
                              static_cast<std::uint32_t>(date_o.year));
    }
    return 1;
}

}  // namespace warden
