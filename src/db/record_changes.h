// What changes the records: adding, changing and deleting locks and persons, with the renumbering
// of the links and the change-log lines, and the date of a lock's last transfer. Each change is
// saved at once; a save that fails has been told to the operator by set_file.
#pragma once

#include <cstdint>

#include "base/operator.h"

namespace warden {

// Appends a lock record; false when the locks are full (refused with a message).
bool ajout_ser(Owner owner, const std::uint8_t* record);

// Writes a record over lock `lock`. The lock keeps its client key family (byte 47) and loses
// its transfer date: it is not up to date until it is programmed again. False without such a
// lock.
bool modif_ser(std::uint16_t lock, const std::uint8_t* record);

// Removes lock `lock` with every authorization on it. No change-log line.
void supp_ser(std::uint16_t lock);

// Appends a person record; false when the persons are full (refused with a message). The
// person directory logs the addition once the person is shown (log_affec).
bool ajout_affec(Owner owner, const std::uint8_t* record);

// Appends to the change log the line of person `person` with its mark: '+' for a person added,
// '-' for a person deleted, dated today.
void log_affec(std::uint16_t person, char mark);

// Logs person `person` as deleted, then removes it with all its authorizations, simple and
// master. The locks concerned keep their transfer date and client key family.
void supp_affec(std::uint16_t person);

// Stamps lock `lock` with today's date as its last transfer (today non-zero) or clears that date
// (today 0), and saves. False when there is no such lock (nothing is written) or the save failed.
bool set_dat_tfr(std::uint16_t lock, std::uint8_t today);

}  // namespace warden
