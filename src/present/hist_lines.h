// The lines of a lock's event history read back into an image, newest first: key events dated by
// walking back from the collection time through the lock's minute counters and named after the
// key holder, and special events shown as messages.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "present/dates.h"
#include "present/readback.h"

namespace warden {

// The state of one history decoding, carried from each line to the next.
struct hist_decoding {
    date_time date_c;            // the running date, stepped back event after event
    std::uint16_t temp_0 = 0;    // minute counter of the last key event decoded
    std::uint8_t time_lost = 0;  // non-zero once an event said the lock lost its time base
};

// Event index of the warning line that opens some histories (history_needs_warning()).
inline constexpr std::uint16_t hist_warning = 0xFFFF;

// Replaces `text` with the line of event n (0 = the most recent) or, for hist_warning, the
// warning line; writes stops 0 to 5. 1, or 0 when there is no event n. Lines must be built for
// n = 0, 1, 2 ... in order with the same `state`: each one continues the dating of the one
// before, and event 0 starts it again from rb.collected. The image is read, never changed.
int print_hist(std::string& text, std::uint8_t* stops, std::uint16_t n,
               std::span<const std::uint8_t> image, const readback_context& rb,
               hist_decoding& state);

// Every line of the history as the events list shows it, decoded once from the most recent
// event: the warning line first when the source calls for it, then the events. Line i is the row
// whose pid is i + 1; printing and saving use these same lines.
std::vector<readback_line> event_lines(std::span<const std::uint8_t> image,
                                       const readback_context& rb);

}  // namespace warden
