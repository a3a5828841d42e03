// Registering a person with one key or a pair of keys read from the reader: the checks of the
// typed texts, the acceptance of each key, and the record appended to the persons.
#pragma once

#include <string>

#include "base/operator.h"

namespace warden {

// Texts typed in the assignment dialog, code page 1252.
struct PersonForm {
    std::string name;
    std::string matricule;
    std::string groupe;
    std::string date;
};

enum class Keys { pair, single };

// How registering ended: the dialog stays open for another try (a refused name or date), ends
// without a trace, or ends with the person appended and saved.
enum class Affected { stay_open, left, saved };

// Today's date as the dialog first shows it.
std::string affect_today();

// Checks the name and the date, then reads the first key (and with Keys::pair the second one)
// until each is accepted, and appends the person. Cancelling a key prompt or finding no link to
// the keys leaves without saving.
Affected register_person(Owner owner, const PersonForm& form, Keys keys);

}  // namespace warden
