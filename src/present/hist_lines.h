// The lines of a lock's event history read back into ram, newest first: key events dated by
// walking back from the collection time (date_h) through the lock's minute counters and named
// after the key holder, and special events shown as messages.
#pragma once

#include <cstdint>
#include <string>

namespace warden {

// Minute counter of the last key event decoded.
extern std::uint16_t temp_0;

// Clears temp_0; tests call it between cases. (Event 0 restarts the decoding anyway.)
void reset_hist_decoding();

// Event index of the warning line that opens some histories (history_needs_warning()).
inline constexpr std::uint16_t hist_warning = 0xFFFF;

// Replaces `text` with the line of event n (0 = the most recent) or, for hist_warning, the
// warning line; writes stops 0 to 5. 1, or 0 when there is no event n. Lines must be built for
// n = 0, 1, 2 ... in order: each one continues the dating of the one before. The image in ram is
// read, never changed.
int print_hist(std::string& text, std::uint8_t* stops, std::uint16_t n, int unused);

}  // namespace warden
