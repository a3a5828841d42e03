// What the lock and person directories do to the database: deleting a lock, deleting a person
// and logging the persons added and deleted. Each change is saved at once.
#pragma once

#include <cstdint>

namespace warden {

// Removes lock `lock` with every authorization on it, and saves the database.
void supp_ser(std::uint16_t lock);

// Appends to the change log the line of person `person` with its mark: '+' for a person added,
// '-' for a person deleted.
void log_affec(std::uint16_t person, char mark);

// Logs person `person` as deleted, then removes it with all its authorizations, simple and
// master, and saves the database.
void supp_affec(std::uint16_t person);

}  // namespace warden
