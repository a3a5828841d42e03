// The main window's menu "WARDEN": every command of the program with its identifier.
#pragma once

#include <span>
#include <string_view>

namespace warden {

inline constexpr int idm_exit = 101;
inline constexpr int idm_passwords = 103;
inline constexpr int idm_key_identification = 104;
inline constexpr int idm_key_read_authorizations = 105;
inline constexpr int idm_key_read_events = 106;
inline constexpr int idm_key_evolution = 107;
inline constexpr int idm_authorize_locks = 108;
inline constexpr int idm_key_assignment = 109;
inline constexpr int idm_authorize_persons = 110;
inline constexpr int idm_lock_assignment = 111;
inline constexpr int idm_help = 113;
inline constexpr int idm_about = 114;
inline constexpr int idm_archive = 115;
inline constexpr int idm_erase_history_key = 116;
inline constexpr int idm_key_write_authorizations = 51682;
inline constexpr int idm_box_read_history = 51683;
inline constexpr int idm_box_read_authorizations = 51685;
inline constexpr int idm_authorize_master_key = 51686;
inline constexpr int idm_box_write_authorizations = 51687;

// One line of the menu, in the order shown. A popup (id menu_popup) holds the lines that follow
// it one level deeper; depth 0 is the menu bar.
struct MenuItem {
    int depth;
    std::string_view text;  // code page 1252, '&' before the mnemonic
    int id;
    bool right_aligned = false;  // a popup of the menu bar shown at its right end
};

inline constexpr int menu_popup = 0;
inline constexpr int menu_separator = -1;

std::span<const MenuItem> menu_warden();

}  // namespace warden
