// The lines of a lock's authorization configuration read back into an image: one line per key
// pair, pair 0 the PROG keys, pair 1 the master keys, then one pair per person.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "present/readback.h"

namespace warden {

// Slot states of a configuration, and the roles they name.
inline constexpr std::uint8_t slot_free = 0;
inline constexpr std::uint8_t slot_access = 1;    // "ACCES", or "Maître" for the master pair
inline constexpr std::uint8_t slot_holder = 2;    // type 0x73: "TITUL" or "ACCES(T)"
inline constexpr std::uint8_t slot_customer = 3;  // the customer access-key family
inline constexpr std::uint8_t slot_prog = 4;

// Replaces `text` with the line of pair n of the configuration in `image`, read back with that
// context: holder name, then serial and role of each key of the pair, writing stops 0 to 5. 1,
// or 0 when the configuration has no pair n (or the image is too short to hold its layout). The
// image is read, never changed.
int print_config(std::string& text, std::uint8_t* stops, std::uint16_t pair,
                 std::span<const std::uint8_t> image, const readback_context& rb);

// A key-contents list shows at most this many pairs.
inline constexpr std::uint16_t most_config_pairs = 400;

// The lines of pairs 0, 1, 2 ... of the configuration, at most most_config_pairs of them; line i
// is pair i.
std::vector<readback_line> config_lines(std::span<const std::uint8_t> image,
                                        const readback_context& rb);

// Appends the role text (12 characters, nothing for a free slot) of a key in that state; the
// position 3 is the master pair's. The master and customer roles name the family of rb.
void de_format(std::string& text, std::uint8_t state, std::uint16_t position, std::uint8_t holder,
               const readback_context& rb);

}  // namespace warden
