// The authorizations of a person's keys on a lock: the rule an ordinary authorization must pass,
// granting, withdrawing and restoring one within the lock's capacity, and the master couples.
// Every accepted change clears the lock's transfer date and saves the database (set_dat_tfr);
// a refusal shows its message and changes nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "base/operator.h"

namespace warden {

// 1 when the person's keys may hold an ordinary authorization on the lock; 0 after the message
// of the first rule that refuses them.
int verif_s_habil(Owner owner, std::uint16_t lock, std::uint16_t person);

// The list the operator works in: the hint about master couples names its own menu.
enum class HabilList { by_person, by_lock };

// Toggles the ordinary authorization of the person on the lock: grants it, withdraws it, or
// restores a withdrawn one. A master couple is left alone with a hint. 1 when changed and saved;
// 0 after a message, or without one for a person or lock that does not exist.
int modif_habil(Owner owner, std::uint16_t lock, std::uint16_t person, HabilList list);

// Makes the person's pair of keys a master couple of the lock, or turns the lock's couple back
// into a withdrawn authorization. A couple other than PROG gives the lock its client key family
// (byte 47); removing any couple resets it to 0. 1 when changed and saved; 0 after a message, or
// without one for a person or lock that does not exist.
int modif_maitre(Owner owner, std::uint16_t lock, std::uint16_t person);

// The persons holding an active ordinary authorization on the lock, in person order: those that
// enter its authorization image.
std::vector<std::uint16_t> habil_ser(std::uint16_t lock);

}  // namespace warden
