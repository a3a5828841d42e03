#include "transfer/program_lock.h"

#include "base/cp1252.h"

namespace warden {

// The transfers by memory key and by the interface box come with their own change; until then
// the operator is told, as for the main window's commands not built yet.
int program_lock(Owner owner, std::uint16_t, ProgramPath) {
    Message(owner, " Fonction non disponible dans cette version "_cp, tpl_info);
    return 0;
}

}  // namespace warden
