// Programming one lock with its authorization image, the way the lock list of one lock asks for
// it: onto a memory key that the operator takes to the lock ("CLEF MEMOIRE"), or through the
// interface box connected to the lock ("TRANSFER D").
#pragma once

#include <cstdint>

#include "base/operator.h"

namespace warden {

enum class ProgramPath { memory_key, box };

// Programs lock `lock` by that path, telling the operator what happened. 1 when the lock was
// programmed (its transfer date is then today's and saved); 0 otherwise.
int program_lock(Owner owner, std::uint16_t lock, ProgramPath path);

}  // namespace warden
