// The thirteen modes of the list dialog and the eight dialog templates they open on: for each
// mode its caption, its columns, the records it lists and the line builder flags; for each
// template its buttons along the bottom, left to right.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "lists/column_tables.h"

namespace warden {

// List modes, parm_ram byte 0.
enum ListModeId : int {
    mode_key_config = 0,
    mode_events = 1,
    mode_persons = 2,
    mode_locks = 3,
    mode_habil_person = 4,
    mode_habil_lock = 5,
    mode_choose_lock = 6,
    mode_choose_person = 7,
    mode_change_log = 8,
    mode_archive = 9,
    mode_habil_master = 10,
    mode_transfer_key = 11,
    mode_transfer_box = 12,
};
inline constexpr int list_mode_count = 13;

// Command identifiers of the list templates.
inline constexpr int cmd_sortir = 2;
inline constexpr int cmd_102 = 102;  // "IM&PRIMER", or "&OK" in template 14
inline constexpr int cmd_103 = 103;
inline constexpr int cmd_105 = 105;
inline constexpr int cmd_106 = 106;
inline constexpr int id_list = 101;

struct TemplateButton {
    int id;
    std::string_view text;  // code page 1252
};

struct ListTemplate {
    int id;
    std::span<const TemplateButton> buttons;
    bool list_box;       // template 21: a list box instead of a list view
    bool communication;  // template 15: group box 104 "Communication" around 106 and 105
};

// The template of that number; nullptr for a number that is not a list template.
const ListTemplate* list_template(int id);

enum class ListRows { none, persons, locks };
// What follows the caption text: nothing, the line of the current lock or person, or the lock of
// the data read from a key.
enum class CaptionLine { none, current_lock, current_person, read_lock };

struct ListMode {
    int templ;
    std::string_view caption;  // code page 1252, leading blanks included
    CaptionLine caption_line;
    const ColumnTable* columns;  // nullptr for the list box modes
    ListRows rows;
    std::uint16_t flags;  // line builder flags of the rows
};

// The mode of that number; nullptr outside 0-12.
const ListMode* list_mode(int mode);

// The modes that end with the chosen record index.
inline bool is_selection_mode(int mode) {
    return mode == mode_choose_lock || mode == mode_choose_person || mode == mode_transfer_key ||
           mode == mode_transfer_box;
}

}  // namespace warden
