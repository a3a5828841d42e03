// Writing the lock's configuration and history to a history key presented to it.
#include "sim/sim_lock.h"

namespace warden::sim {

// Not modeled yet: the key is left as it was.
void SimLock::write_history_key(SimKey&) {}

}  // namespace warden::sim
