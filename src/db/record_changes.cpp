/*
 * Carries out each record change through the database layer and saves the database right after
 * with set_file. Deleting a person writes its '-' log line first, while the record can still be
 * read. Lock changes write no log line. The transfer date takes four bytes: day, month, then a
 * 16-bit year.
 */
#include "db/record_changes.h"

#include <cstring>

#include "base/bytes.h"
#include "base/clock.h"
#include "db/database.h"
#include "db/evol.h"
#include "db/records.h"

namespace warden {

namespace {

void put_day(std::uint8_t* field, std::uint8_t day, std::uint8_t month, std::uint16_t year) {
    field[0] = day;
    field[1] = month;
    put_u16(field + 2, year);
}

}  // namespace

bool ajout_ser(Owner owner, const std::uint8_t* record) {
    if (!append_ser(owner, record)) return false;
    set_file(database_name);
    return true;
}

bool modif_ser(std::uint16_t lock, const std::uint8_t* record) {
    if (lock >= nb_ser()) return false;
    std::uint8_t* stored = ser(lock);
    // The family is saved before the copy overwrites all ser_rec::size bytes, and is put back
    // afterwards.
    const std::uint8_t family = stored[ser_rec::client_family];
    std::memcpy(stored, record, ser_rec::size);
    // A zeroed date marks the lock as not programmed since this change.
    put_day(stored + ser_rec::transfer, 0, 0, 0);
    stored[ser_rec::client_family] = family;
    set_file(database_name);
    return true;
}

void supp_ser(std::uint16_t lock) {
    if (lock >= nb_ser()) return;
    delete_line(ser_offset(lock));
    set_file(database_name);
}

bool ajout_affec(Owner owner, const std::uint8_t* record) {
    if (!append_affec(owner, record)) return false;
    set_file(database_name);
    return true;
}

void log_affec(std::uint16_t person, char mark) {
    // An index past the persons writes no line.
    if (person >= nb_affec()) return;
    set_evol(evol_line(affec(person), mark, read_clock()));
}

void supp_affec(std::uint16_t person) {
    if (person >= nb_affec()) return;
    log_affec(person, '-');
    delete_line(affec_offset(person));
    set_file(database_name);
}

bool set_dat_tfr(std::uint16_t lock, std::uint8_t today) {
    if (lock >= nb_ser()) return false;
    date_time d;
    if (today) d = read_clock();
    put_day(ser(lock) + ser_rec::transfer, d.day, d.month, static_cast<std::uint16_t>(d.year));
    // Here, unlike the other changes, the outcome of the save is returned.
    return set_file(database_name);
}

}  // namespace warden
