#include "base/parm_ram.h"

namespace warden {

std::uint8_t parm_ram[6] = {};

}  // namespace warden
