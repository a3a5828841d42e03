/*
 * Decodes the lock's event ring from a read-back image into lines, most recent event first. The
 * image begins with a two-byte write pointer, whose top bit flags a wrapped ring, followed by
 * 9-byte events. Key events show holder, serial, key type, date and event number. Special events
 * show a message padded with dashes. Dates are rebuilt backwards from the collection date:
 * hist_decoding carries the running date, the previous event's counter and the time-lost flag. So
 * print_hist must be called with n = 0, 1, 2 and so on in order; n = 0 resets that state.
 */
#include "present/hist_lines.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "base/key_names.h"
#include "base/text_columns.h"
#include "db/records.h"
#include "present/dates.h"
#include "present/readback.h"

namespace warden {

namespace {

// Events start after the two pointer bytes.
constexpr std::int32_t first_slot = 2;
constexpr std::int32_t event_size = 9;

// For a lock number below lost_time_locks, every special event is taken as a loss of time.
constexpr std::size_t message_width = 65;
constexpr std::uint32_t lost_time_locks = 10;

// The offset in the image of event k (1 = the most recent), or -1 when the ring has no such
// event or its record would not lie whole inside the ring and the image.
std::int32_t event_offset(std::span<const std::uint8_t> image, const ring_layout& ring,
                          std::int32_t k) {
    if (k > ring.slot_count || image.size() < first_slot) return -1;
    const bool wrapped = (image[0] & 0x80) != 0;
    // The pointer minus the ring base is where the next event would go. With base 0, pointer 20
    // and 10 slots: k = 1 gives 11 and k = 2 gives 2. k = 3 gives -7, which a wrapped ring turns
    // into 83; 83 + 9 = 92 still ends inside the ring at 2 + 90.
    const std::int32_t written = ((image[0] & 0x7F) << 8 | image[1]) - ring.base;
    std::int32_t e = written - event_size * k;
    if (e < first_slot && wrapped) e += event_size * ring.slot_count;
    if (e < first_slot || e + event_size > first_slot + event_size * ring.slot_count) return -1;
    // Also refused when the ring claims more than the image holds.
    if (static_cast<std::size_t>(e + event_size) > image.size()) return -1;
    return e;
}

// The key's serial, most significant byte first. For a type 0x73 key bit 7 of the top byte is
// the holder flag.
std::array<std::uint8_t, 6> event_serial(const std::uint8_t* event) {
    // Bytes 3 to 8 hold the serial least significant first, so s[0] is event[8].
    std::array<std::uint8_t, 6> s;
    for (std::size_t k = 0; k < s.size(); ++k)
        s[k] = event[8 - k];
    if (event[2] == type_titul) s[0] &= 0x7F;
    return s;
}

// A special event has no key: its serial is zero once a holder flag is set aside.
bool special_event(const std::uint8_t* event) {
    const auto s = event_serial(event);
    return std::all_of(s.begin(), s.end(), [](std::uint8_t b) { return b == 0; });
}

void append_event_number(std::string& text, std::uint32_t k) {
    text += "  ";
    append_decimal(text, k, 3);
    text += "  ";
}

void key_event_line(std::string& text, std::uint8_t* stops, const std::uint8_t* event,
                    std::uint32_t k, const readback_context& rb, hist_decoding& state) {
    // Counters count minutes, and the running date steps back by the previous counter minus this
    // one, computed in 16 bits. Previous 500 and this 440 step back 60 minutes. The text is thrown
    // away: this call only moves the date.
    const std::uint16_t counter = get_u16(event);
    const std::uint8_t code = event[2];
    const std::uint8_t holder = event[8];
    std::string ignored;
    date(ignored, static_cast<std::uint16_t>(state.temp_0 - counter), state.date_c,
         state.time_lost != 0);
    state.temp_0 = counter;

    const auto serial = event_serial(event);
    std::uint8_t probe[8] = {};
    std::copy(serial.begin(), serial.end(), probe);
    const std::int32_t person = cher_nbr_clef(probe);
    if (person < 0) {
        // 18 blanks keep the serial column where a name would have put it.
        text.assign(18, ' ');
    } else {
        text = " ";
        append_left(text,
                    field_text(affec(static_cast<std::size_t>(person)) + affec_rec::name,
                               affec_rec::name_width),
                    16);
        text += ' ';
    }
    set_stop(stops, 1, text);
    text += ' ';
    for (const std::uint8_t byte : serial)
        append_hex(text, byte);
    text += "  ";
    set_stop(stops, 2, text);
    // The customer's own access-key family is named by its code.
    if (rb.header[0] == layout_full_size && code == rb.header[2] && rb.header[2] != 1) {
        text += "ACCES(";
        append_hex(text, code);
        text += ')';
    } else {
        type_clef_f(text, code & 0x7F, holder);
    }
    // The code's top bit is shown as a star after the type.
    text += (code & 0x80) ? "*  " : "   ";
    set_stop(stops, 3, text);
    // Zero minutes prints the date already stepped back above.
    date(text, 0, state.date_c, state.time_lost != 0);
    set_stop(stops, 4, text);
    append_event_number(text, k);
    set_stop(stops, 5, text);
}

// The message of a special event; it also sets or clears the time-lost flag.
std::string_view special_message(std::uint8_t code, std::uint32_t lock, std::uint8_t& time_lost) {
    static constexpr auto capacity = "Depassement de capacité temps "_cp;
    // The lock number overrides the code. The flag is set to 0xFF, so every later event prints
    // unknown_date.
    if (lock < lost_time_locks) {
        time_lost = 0xFF;
        return " Coupure alim perte information temps ";
    }
    if (code & 0x08) {
        time_lost = code;
        return capacity;
    }
    if (code & 0x20) {
        time_lost = code;
        return "Coupure alim perte information temps ";
    }
    // Any other special event clears the flag, so the events after it are dated again. Codes
    // without a message give an all-dash line.
    time_lost = 0;
    if (code == 1) return "Effacement habilitation avant Programmation ";
    if (code == 2) return " Programmation Habilitation ";
    return {};
}

// A message padded with dashes to 65 characters; the dashes stand under the columns of type and
// date of the key events.
void message_line(std::string& text, std::uint8_t* stops, std::string_view message) {
    const std::size_t l = std::min(message.size(), message_width);
    text.assign(message.substr(0, l));
    text.append(message_width - l, '-');
    if (stops) {
        stops[1] = static_cast<std::uint8_t>(l);
        // The dash area is cut in sevenths under the type and date columns. A 30-character message
        // leaves 35 dashes, which gives stops 30, 40, 50 and 65.
        stops[2] = static_cast<std::uint8_t>(message_width - (message_width - l) * 5 / 7);
        stops[3] = static_cast<std::uint8_t>(message_width - (message_width - l) * 3 / 7);
        stops[4] = static_cast<std::uint8_t>(message_width);
    }
}

}  // namespace

int print_hist(std::string& text, std::uint8_t* stops, std::uint16_t n,
               std::span<const std::uint8_t> image, const readback_context& rb,
               hist_decoding& state) {
    if (stops) stops[0] = 0;
    if (n == hist_warning) {
        message_line(text, stops,
                     "Date non garantie en cas de dépose pile ou 45 j sans événement "_cp);
        // 7 blanks match the width of the event-number column that append_event_number writes.
        text.append(7, ' ');
        set_stop(stops, 5, text);
        return 1;
    }
    // k = 1 is the most recent event.
    const std::int32_t k = n + 1;
    const std::int32_t e = event_offset(image, ring_layout_of(rb), k);
    // The reset happens even when the ring is empty. Taking temp_0 from the newest event makes
    // that event step back 0 minutes, so it carries the collection date.
    if (k == 1) {
        state.date_c = rb.collected;
        state.time_lost = 0;
        if (e >= 0) state.temp_0 = get_u16(&image[static_cast<std::size_t>(e)]);
    }
    if (e < 0) return 0;
    const std::uint8_t* event = &image[static_cast<std::size_t>(e)];
    if (!special_event(event)) {
        key_event_line(text, stops, event, static_cast<std::uint32_t>(k), rb, state);
        return 1;
    }
    message_line(text, stops, special_message(event[2], rb.lock, state.time_lost));
    append_event_number(text, static_cast<std::uint32_t>(k));
    set_stop(stops, 5, text);
    return 1;
}

std::vector<readback_line> event_lines(std::span<const std::uint8_t> image,
                                       const readback_context& rb) {
    std::vector<readback_line> lines;
    hist_decoding state;
    readback_line line;
    // The warning line returns before touching the decoding state, so the events that follow still
    // start from a reset.
    if (history_needs_warning(rb) &&
        print_hist(line.text, line.stops.data(), hist_warning, image, rb, state))
        lines.push_back(line);
    // Decoding stops at the first n that has no event.
    for (std::uint16_t n = 0; print_hist(line.text, line.stops.data(), n, image, rb, state); ++n)
        lines.push_back(line);
    return lines;
}

}  // namespace warden
