/*
 * Makes `lock` the current record before either path runs, since both paths read the current
 * record; their result becomes 1 or 0.
 */
#include "transfer/program_lock.h"

#include "base/parm_ram.h"
#include "transfer/lock_transfer.h"

namespace warden {

int program_lock(Owner owner, std::uint16_t lock, ProgramPath path) {
    set_current_record(lock);
    const bool done =
        path == ProgramPath::memory_key ? tfr_sur_clef(owner) : tran_cod_ram(owner, 0);
    return done ? 1 : 0;
}

}  // namespace warden
