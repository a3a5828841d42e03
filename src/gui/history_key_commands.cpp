#include "gui/history_key_commands.h"

#include "gui/key_dialogs.h"
#include "gui/qt_operator.h"
#include "transfer/history_key.h"

namespace warden {

namespace {

// The list of what was read, in the mode parm_ram byte 0 names.
void show_read_back(QWidget* owner) {
    Message(owner_of(owner), " Liste non disponible dans cette version ", tpl_info);
}

void read_history_key(QWidget* owner, hist_part part) {
    const auto choose = [owner] { return select_bank(owner); };
    const hist_read read = lec_clef_hist(owner_of(owner), part, choose);
    if (read.end == hist_read_end::shown) show_read_back(owner);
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
