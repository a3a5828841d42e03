/*
 * Runs the history-key menu commands. A read goes through lec_clef_hist, which is handed
 * select_bank so the operator picks the bank. Only a read that ends as shown opens the read-back
 * list, over the bytes read. Erasing goes straight to efface_clef_hist.
 */
#include "gui/history_key_commands.h"

#include <span>

#include "base/parm_ram.h"
#include "gui/key_dialogs.h"
#include "gui/list_dialog.h"
#include "gui/qt_operator.h"
#include "keylink/key_memory.h"
#include "present/readback.h"
#include "transfer/history_key.h"

namespace warden {

namespace {

// The list of what was read, in the mode parm_ram byte 0 names, over the bytes read only.
void show_read_back(QWidget* owner, std::size_t length) {
    open_readback_list(owner, parm_ram[0], std::span<const std::uint8_t>(ram, length),
                       current_readback());
}

void read_history_key(QWidget* owner, hist_part part) {
    const auto choose = [owner] { return select_bank(owner); };
    const hist_read read = lec_clef_hist(owner_of(owner), part, choose);
    // Any other end of the read opens no list.
    if (read.end == hist_read_end::shown) show_read_back(owner, read.length);
}

}  // namespace

void read_key_authorizations(QWidget* owner) {
    read_history_key(owner, hist_part::authorizations);
}

void read_key_events(QWidget* owner) {
    read_history_key(owner, hist_part::events);
}

void erase_history_key(QWidget* owner) {
    efface_clef_hist(owner_of(owner));
}

}  // namespace warden
