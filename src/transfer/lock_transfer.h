// Programming the current lock (the lock whose index is in parm_ram bytes 3..4) with its
// authorization image, by memory key or through the interface box, and reading a lock's
// configuration or history back through the box.
#pragma once

#include <cstdint>

#include "base/operator.h"

namespace warden {

// Writes the current lock's image onto the memory key on the reader and records the lock's
// transfer date. True when the key holds the whole image.
bool tfr_sur_clef(Owner owner);

// Sends the current lock's image to the lock through the box and records the lock's transfer
// date. True when the lock kept the image. The value has no effect.
bool tran_cod_ram(Owner owner, std::uint16_t value);

// Reads the lock's configuration (4192 bytes from 0) into ram through the box. True when read:
// config_ser byte 0 is 9, parm_ram byte 0 is 0 and the list of the configuration may open.
bool lec_habil_boitier(Owner owner);

// Reads the lock's history (3999 bytes from 4192) into ram through the box, with its header bytes
// in config_ser, then asks when it was collected. True when read and the date confirmed: date_h
// holds it, config_ser byte 0 is 9, parm_ram byte 0 is 1 and the events list may open.
bool lec_hist_boitier(Owner owner);

}  // namespace warden
