#include "lists/directory.h"

#include <string>

#include "db/database.h"
#include "db/evol.h"
#include "db/records.h"
#include "present/dates.h"
#include "present/record_lines.h"

namespace warden {

namespace {

// Name, both keys and today's date.
constexpr std::uint16_t log_flags = 0x8019;

}  // namespace

void supp_ser(std::uint16_t lock) {
    if (lock >= nb_ser()) return;
    delete_line(ser_offset(lock));
    set_file(database_name);
}

void log_affec(std::uint16_t person, char mark) {
    std::string line;
    // The line has no marker column: no current lock is read.
    if (print_affec(line, nullptr, person, log_flags, 0) != 1 || line.empty()) return;
    line[0] = mark;
    set_evol(line);
}

void supp_affec(std::uint16_t person) {
    if (person >= nb_affec()) return;
    // The record is about to go: it carries the moment of its deletion meanwhile.
    set_date(affec(person) + affec_rec::date);
    log_affec(person, '-');
    delete_line(affec_offset(person));
    set_file(database_name);
}

}  // namespace warden
