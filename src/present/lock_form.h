// What the lock dialog edits: the texts of its fields and its model buttons, filled from today
// for a new lock or from the stored record, and checked and stored as a lock record.
#pragma once

#include <cstdint>
#include <string>

#include "base/operator.h"

namespace warden {

// Lock models in the order of the top 4 bits of the lock value.
enum LockModel : int { model_warden = 0, model_wdn_lx = 1, model_warden2 = 2, model_wdn_lx2 = 3 };

inline bool model_has_keys_option(int model) {
    return model == model_warden2 || model == model_wdn_lx2;
}

// Texts in code page 1252.
struct LockForm {
    std::string number;
    std::string appellation;
    std::string secteur;
    std::string code;
    std::string date;
    std::string battery;
    int model = model_warden2;
    bool keys80 = true;
    std::string family;  // customer access-key family, shown only
};

// A new lock: today's date, the battery due four years from today, "Warden2" with 80 keys.
LockForm new_lock_form();
// The form of stored lock `lock`.
LockForm lock_form_of(std::uint16_t lock);

// Checks the form in order and stores the lock: as a new lock at the end of the locks (parm_ram
// byte 2 = 0) or over the current lock (byte 2 = 1), then saves the database. 1 when stored;
// 0 after the message of the first check that failed, nothing changed.
int store_lock(Owner owner, const LockForm& form);

}  // namespace warden
