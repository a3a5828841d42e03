/*
 * Decodes a lock's authorization configuration from a read-back image into one text line per key
 * pair. config_layout_of(rb) gives the slot count, the slot map and the identity planes. The image
 * must be at least config_image_size long. A pair's first slot is found by counting slots 0 to 3
 * and every later slot whose map state is not free; the pair is that slot and the next one. A line
 * holds the holder column, then each key's serial in hex and its role text. config_lines asks for
 * pairs 0, 1, 2 and so on until one is missing.
 */
#include "present/config_lines.h"

#include <algorithm>
#include <array>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "base/key_names.h"
#include "base/text_columns.h"
#include "db/records.h"
#include "present/readback.h"

namespace warden {

namespace {

// de_format receives the 1-based position a + 1, so 3 is first slot 2, the master pair.
constexpr std::uint16_t master_position = 3;
// The slot map begins at slot 4: map entry i is slot i + 4.
constexpr std::size_t first_mapped_slot = 4;

using serial = std::array<std::uint8_t, 6>;

// State of a slot from 4 on, from the slot map.
std::uint8_t slot_state(std::span<const std::uint8_t> image, const config_layout& l,
                        std::size_t slot) {
    const std::size_t i = slot - first_mapped_slot;
    if (l.bits_per_slot == 2) {
        // Two bits per slot puts four slots in a byte, earliest in the top bits. Map entry 5 is
        // byte 1 shifted right by 4, which is bits 5 and 4.
        const unsigned shift = 6 - 2 * (i % 4);
        return (image[l.slot_map + i / 4] >> shift) & 0x03;
    }
    // One bit per slot puts eight slots in a byte, most significant bit first. Map entry 9 is bit
    // 6 of byte 1.
    return (image[l.slot_map + i / 8] >> (7 - i % 8)) & 0x01;
}

// The slot's serial number, most significant byte first, as stored (the planes are kept
// column-wise, most significant plane last).
serial stored_serial(std::span<const std::uint8_t> image, const config_layout& l,
                     std::size_t slot) {
    serial s;
    for (std::size_t k = 0; k < s.size(); ++k)
        s[k] = image[l.identities + 1 + (5 - k) * l.slot_count + slot];
    return s;
}

// For a key in the holder state, bit 7 of the top byte is the holder flag, not the serial: the
// flag is cleared in this copy, the image keeps it.
serial true_serial(std::span<const std::uint8_t> image, const config_layout& l, std::size_t slot,
                   std::uint8_t state) {
    serial s = stored_serial(image, l, slot);
    if (state == slot_holder) s[0] &= 0x7F;
    return s;
}

bool has_holder(const serial& s, std::int32_t& person) {
    // The six serial bytes go into a zeroed 8-byte buffer for the person lookup. A negative result
    // means no person has that serial.
    std::uint8_t probe[8] = {};
    std::copy(s.begin(), s.end(), probe);
    person = cher_nbr_clef(probe);
    return person >= 0;
}

void append_serial_column(std::string& text, const serial& s) {
    text += ' ';
    for (const std::uint8_t byte : s)
        append_hex(text, byte);
    text += "  ";
}

// The slot at which the (2n + 1)-th counted slot falls: slots 0 to 3 always count, later ones
// when in use. -1 when the configuration has fewer.
std::int32_t first_slot_of_pair(std::span<const std::uint8_t> image, const config_layout& l,
                                std::uint16_t pair) {
    // Counting down from 2n + 1 finds the (2n + 1)-th counted slot. Pair 0 lands on slot 0 and
    // pair 1 on slot 2. Pair 2 lands on the first slot from 4 on whose state is not free.
    std::uint32_t counter = 2u * pair + 1;
    for (std::size_t s = 0; s < l.slot_count; ++s) {
        if (s < first_mapped_slot || slot_state(image, l, s) != slot_free) {
            if (--counter == 0) return static_cast<std::int32_t>(s);
        }
    }
    return -1;
}

}  // namespace

void de_format(std::string& text, std::uint8_t state, std::uint16_t position, std::uint8_t holder,
               const readback_context& rb) {
    switch (state) {
        case slot_access:
            if (position != master_position) {
                text += "ACCES       ";
            } else if (rb.header[0] == layout_full_size) {
                text += "Maître ("_cp;
                append_hex(text, rb.header[2]);
                text += ") ";
            } else {
                text += "Maître (01) "_cp;
            }
            return;
        case slot_holder:
            type_clef_f(text, type_titul, holder);
            text += "   ";
            return;
        case slot_customer:
            text += "ACCES  (";
            append_hex(text, rb.header[2]);
            text += ") ";
            return;
        case slot_prog:
            text += "PROG        ";
            return;
        default:
            return;
    }
}

int print_config(std::string& text, std::uint8_t* stops, std::uint16_t pair,
                 std::span<const std::uint8_t> image, const readback_context& rb) {
    // Stop 0 is written even when no line follows.
    if (stops) stops[0] = 0;
    const config_layout l = config_layout_of(rb);
    // A short image is refused before slot_state or stored_serial index into it.
    if (image.size() < config_image_size(l)) return 0;
    const std::int32_t found = first_slot_of_pair(image, l, pair);
    // Both a and a + 1 must be slots. A pair whose first slot is the last slot has no line.
    if (found < 0 || static_cast<std::size_t>(found) + 1 >= l.slot_count) return 0;
    const auto a = static_cast<std::size_t>(found);
    const std::size_t b = a + 1;
    // Slots 0 to 3 have no map entry: the PROG pair, then the master pair.
    const std::uint8_t state_a = a == 0   ? slot_prog
                                 : a == 2 ? slot_access
                                          : slot_state(image, l, a);
    // Pairs 0 and 1 have unmapped second slots (1 and 3), which take the first key's state. For
    // later pairs the second slot is at least 5 and has a map entry.
    const std::uint8_t state_b = pair < 2 ? state_a : slot_state(image, l, b);
    // The top byte is read as stored, holder flag included, before true_serial clears the flag.
    const std::uint8_t holder = stored_serial(image, l, a)[0];
    const serial serial_a = true_serial(image, l, a, state_a);
    const serial serial_b = true_serial(image, l, b, state_b);

    std::int32_t person_a = -1, person_b = -1;
    const bool held_a = has_holder(serial_a, person_a);
    const bool held_b = has_holder(serial_b, person_b);
    // The name column is 18 characters either way: 1 blank, 16 of text and 1 blank. When both keys
    // have a holder, it shows person a's name; when only the first does, it shows the fixed text.
    if (!held_a) {
        text.assign(18, ' ');
    } else {
        text.assign(1, ' ');
        append_left(text,
                    held_b ? field_text(affec(static_cast<std::size_t>(person_a)) + affec_rec::name,
                                        affec_rec::name_width)
                           : std::string_view("Une clef sur 2  "),
                    16);
        text += ' ';
    }
    set_stop(stops, 1, text);
    // Both keys of the pair get the same position. This is why both master keys read "Maître".
    const auto position = static_cast<std::uint16_t>(a + 1);
    append_serial_column(text, serial_a);
    set_stop(stops, 2, text);
    de_format(text, state_a, position, holder, rb);
    set_stop(stops, 3, text);
    append_serial_column(text, serial_b);
    set_stop(stops, 4, text);
    de_format(text, state_b, position, holder, rb);
    set_stop(stops, 5, text);
    return 1;
}

std::vector<readback_line> config_lines(std::span<const std::uint8_t> image,
                                        const readback_context& rb) {
    std::vector<readback_line> lines;
    readback_line line;
    // The loop stops at the first pair print_config refuses. Pairs are numbered consecutively, so
    // nothing exists after it. The one line buffer is rewritten each time and copied into the
    // vector.
    for (std::uint16_t n = 0;
         n < most_config_pairs && print_config(line.text, line.stops.data(), n, image, rb); ++n)
        lines.push_back(line);
    return lines;
}

}  // namespace warden
