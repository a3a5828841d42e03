#include "gui/transfer_commands.h"

#include "base/parm_ram.h"
#include "gui/list_dialog.h"
#include "gui/qt_operator.h"
#include "keylink/key_memory.h"
#include "lists/list_modes.h"
#include "present/readback.h"
#include "transfer/lock_transfer.h"

namespace warden {

namespace {

constexpr int choice_template = 14;

// The lock chosen in a selection mode becomes the current lock; false when none was chosen.
bool choose_lock(QWidget* owner, int mode) {
    const int chosen = open_list(owner, mode, choice_template);
    if (chosen == -1) return false;
    set_current_record(static_cast<std::uint16_t>(chosen));
    return true;
}

constexpr std::size_t config_read = 4192;
constexpr std::size_t history_read = 3999;

// The list of what was read into ram, in the mode parm_ram byte 0 names.
void show_read_back(QWidget* owner, std::size_t size) {
    open_readback_list(owner, parm_ram[0], std::span<const std::uint8_t>(ram, size),
                       current_readback());
}

}  // namespace

void program_lock_by_key(QWidget* owner) {
    if (choose_lock(owner, mode_transfer_key)) tfr_sur_clef(owner_of(owner));
}

void program_lock_by_box(QWidget* owner) {
    if (choose_lock(owner, mode_transfer_box)) tran_cod_ram(owner_of(owner), 0);
}

void read_lock_authorizations(QWidget* owner) {
    if (lec_habil_boitier(owner_of(owner))) show_read_back(owner, config_read);
}

void read_lock_history(QWidget* owner) {
    if (lec_hist_boitier(owner_of(owner))) show_read_back(owner, history_read);
}

}  // namespace warden
