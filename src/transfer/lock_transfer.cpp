#include "transfer/lock_transfer.h"

#include <array>
#include <cstdio>
#include <string>

#include "base/bytes.h"
#include "base/key_names.h"
#include "base/parm_ram.h"
#include "db/record_changes.h"
#include "db/records.h"
#include "keylink/com_port.h"
#include "keylink/key_memory.h"
#include "present/dates.h"
#include "present/readback.h"
#include "transfer/box_transfer.h"
#include "transfer/lock_image.h"

namespace warden {

namespace {

using namespace lock_image;

// The pieces of the image the transfers carry, at the same addresses on the key and in the lock.
constexpr int number_at = static_cast<int>(number);
constexpr int map_at = static_cast<int>(type_map);
constexpr int map_end = map_at + static_cast<int>(carried_slots / 4);
constexpr int planes_at = static_cast<int>(planes);
constexpr int plane_stride = static_cast<int>(plane_size);
constexpr int plane_slots = static_cast<int>(carried_slots);
constexpr int sum_at = static_cast<int>(checksum);

constexpr std::uint8_t family_memory_key = 0x0C;
constexpr int key_steps = 139;
constexpr int config_steps = 262;
constexpr int history_steps = 249;
constexpr std::uint16_t config_size = 4192;
constexpr std::uint16_t history_address = 4192;
constexpr std::uint16_t history_size = 3999;
constexpr std::uint16_t lock_header_size = 4;

constexpr const char* text_key_models =
    " La fonction programmation par clef n'est disponible que sur Warden2 ou Wdn_lx2";
constexpr const char* text_write_error = " Erreur d'ecriture ,";
constexpr const char* text_not_memory_key =
    " Clef refus\xE9"
    "e , la programmation demande une clef m\xE9moire (famille 0C) ";

// writ_clef_64K zeroes the sum byte before a range when given an owner; this one only says so.
int zero_sum_marker = 0;
Owner const zero_sum_first = &zero_sum_marker;

// The current lock, when it exists, its model can be programmed (Warden2 or Wdn_lx2) and its
// image holds every person authorized on it: a lock is never programmed with part of its persons.
bool programmable(Owner owner, std::uint16_t lock) {
    if (lock >= nb_ser()) return false;
    if (!model_has_option(get_u32(ser(lock) + ser_rec::number))) {
        Message(owner, text_key_models, tpl_info);
        return false;
    }
    return verif_image(owner, lock) == 1;
}

// The memory-key ranges in order: the lock number, the type map (the sum starts again there, so
// that it covers the map and the planes only), the first five planes, then the last plane with
// the sum byte, which goes out last.
bool write_key_ranges(Owner) {
    if (writ_clef_64K(zero_sum_first, number_at, map_at, number_at, sum_at) != 1) return false;
    if (writ_clef_64K(zero_sum_first, map_at, map_end, map_at, sum_at) != 1) return false;
    for (int p = 0; p < 5; ++p) {
        const int start = planes_at + plane_stride * p;
        if (writ_clef_64K(nullptr, start, start + plane_slots, start, sum_at) != 1) return false;
    }
    const int last = planes_at + plane_stride * 5;
    return writ_clef_64K(nullptr, last, sum_at + 1, last, sum_at) == 1;
}

// The confirmation asked when the box announces another lock than the current one.
std::string other_lock_text(std::uint32_t current, std::uint32_t announced) {
    std::string text = "Attention , vous allez charger \r\n";
    print_type_ser(text, current);
    char number[32];
    std::snprintf(number, sizeof number, ": %lu\r\n  sur \r\n ",
                  static_cast<unsigned long>(current & lock_number_mask));
    text += number;
    print_type_ser(text, announced);
    std::snprintf(number, sizeof number, ": %lu",
                  static_cast<unsigned long>(announced & lock_number_mask));
    return text + number;
}

// The image, the type map then the six planes, between commands 1 and 3.
bool send_image(Owner owner) {
    if (!box_command(owner, cmd_start_image)) return false;
    if (!set_tfr_d(owner, map_end - map_at, map_at, map_at, tfr_write)) return false;
    for (int p = 0; p < 6; ++p) {
        const auto at = static_cast<std::uint16_t>(planes_at + plane_stride * p);
        if (!set_tfr_d(owner, plane_slots, at, at, tfr_write)) return false;
    }
    return box_command(owner, cmd_keep_image) == 1;
}

// The start of every box connection: the progress window, the box, and the lock announcing
// itself once its PROG key is presented. False when there is no box (the window is closed then:
// no connection) or no announcement (the connection is open and must still be ended).
enum class Start { no_box, no_lock, announced };

Start open_connection(Owner owner, int steps) {
    progress_open(owner, tpl_key_prompt);
    progress_text("Recherche Boitier Interface ");
    if (com_init(owner, mode_lock) == 0) {
        progress_close();
        return Start::no_box;
    }
    InitBarScroll(steps);
    progress_text("Attente Clef PROG ET RS ");
    return lec_entet(owner) ? Start::announced : Start::no_lock;
}

// Command 0 ends every connection, whatever happened; its own failure changes nothing.
void close_connection() {
    box_command(nullptr, cmd_end);
    progress_close();
}

}  // namespace

bool tfr_sur_clef(Owner owner) {
    const std::uint16_t lock = current_record();
    if (!programmable(owner, lock)) return false;
    if (com_init(owner, mode_key) == 0 || lec_ident(owner) == -1) return false;
    // Any other family would take the image at wrapped or missing addresses.
    if (code_clef[0] != family_memory_key) {
        Message(owner, text_not_memory_key, tpl_info);
        return false;
    }
    gen_ram_config(std::span(ram), lock);
    progress_open(owner, tpl_progress_plain);
    progress_text("Ecriture sur Clef ");
    InitBarScroll(key_steps);
    const bool written = write_key_ranges(owner);
    if (written)
        set_dat_tfr(lock, 1);
    else
        Message(owner, text_write_error, tpl_info);
    progress_close();
    return written;
}

bool tran_cod_ram(Owner owner, std::uint16_t) {
    const std::uint16_t lock = current_record();
    if (!programmable(owner, lock)) return false;
    gen_ram_config(std::span(ram), lock);
    const Start start = open_connection(owner, config_steps);
    if (start == Start::no_box) return false;
    bool kept = false;
    if (start == Start::announced) {
        const std::uint32_t current = get_u32(ser(lock) + ser_rec::number);
        const bool confirmed =
            cher_nbr_ser(nbr_ser) == lock ||
            Message(owner, other_lock_text(current, nbr_ser), tpl_load_confirm) == 1;
        // The date is recorded only once the lock said it kept the image.
        kept = confirmed && send_image(owner);
        if (kept) set_dat_tfr(lock, 1);
    }
    close_connection();
    return kept;
}

bool lec_habil_boitier(Owner owner) {
    const Start start = open_connection(owner, config_steps);
    if (start == Start::no_box) return false;
    const bool read = start == Start::announced && set_tfr_d(owner, config_size, 0, 0, tfr_read);
    if (read) box_command(owner, cmd_read_done);
    close_connection();
    if (!read) return false;
    config_ser[0] = layout_full_size;
    parm_ram[0] = 0;
    return true;
}

bool lec_hist_boitier(Owner owner) {
    const Start start = open_connection(owner, history_steps);
    if (start == Start::no_box) return false;
    bool read = start == Start::announced && set_tfr_d(owner, lock_header_size, 0, 0, tfr_read);
    if (read) {
        config_ser[0] = ram[0];
        config_ser[1] = ram[2];
        config_ser[2] = ram[3];
        read = set_tfr_d(owner, history_size, history_address, 0, tfr_read);
    }
    if (read) box_command(owner, cmd_read_done);
    close_connection();
    if (!read || !operator_seam().ask_date(owner)) return false;
    date_h = date_o;
    config_ser[0] = layout_full_size;
    parm_ram[0] = 1;
    return true;
}

}  // namespace warden
