// The parameter block that the main window and the list dialog hand to the dialogs they open.
#pragma once

#include <cstdint>

namespace warden {

// byte 0: list mode; byte 1: free (history decoding keeps its time-lost flag in its own state,
// hist_decoding); byte 2: add (0) or modify (1) for the lock dialog; bytes 3-4: the current lock
// or person index, little-endian.
extern std::uint8_t parm_ram[6];

inline std::uint16_t current_record() {
    return static_cast<std::uint16_t>(parm_ram[3] | (parm_ram[4] << 8));
}

inline void set_current_record(std::uint16_t index) {
    parm_ram[3] = static_cast<std::uint8_t>(index);
    parm_ram[4] = static_cast<std::uint8_t>(index >> 8);
}

}  // namespace warden
