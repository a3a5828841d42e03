// The list dialog: every list screen of the program, run in one of thirteen modes (parm_ram byte
// 0) on one of the list templates. The mode gives the caption, the columns, the rows and what
// each button and double click does; the template gives the buttons.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gui/centred_dialog.h"
#include "lists/list_modes.h"
#include "lists/list_print.h"
#include "present/readback.h"
#include "transfer/program_lock.h"

class QListWidget;

namespace warden {

class ListView;

class ListDialog final : public CentredDialog {
    Q_OBJECT
public:
    // Opens in the mode of parm_ram byte 0 on template `templ`; modes 0 and 1 show ram as read
    // back with the context of config_ser, nbr_ser and date_h.
    ListDialog(QWidget* owner, int templ);
    // Modes 0 and 1 on that image and context, which the dialog keeps a copy of.
    ListDialog(QWidget* owner, int templ, std::span<const std::uint8_t> image,
               const readback_context& rb);
    ~ListDialog() override;

    // True when the dialog ended as it opened (mode 8 without a change log, mode 9 without a
    // history file): it is not to be shown, and result() is its end value.
    bool ended_at_opening() const { return ended_at_opening_; }
    // What the window shows, as its listing reads it.
    print_source shown() const;

    // A button of the template, or a command posted by a double click.
    void command(int id);
    // Escape and the window's close end the dialog as "&SORTIR".
    void reject() override;

private:
    void build_buttons(const ListTemplate& templ);
    void fill();
    void fill_read_back(const std::vector<readback_line>& lines, int first_pid);
    void fill_box();
    void end_at_opening(int value);
    void end(int value);
    void on_double_click();

    // Keeping the rows in step with the database, with the builder of the fill.
    void add_record_row(std::uint16_t index);
    void replace_selected_row(std::uint16_t index);
    void remove_selected_row(int position);

    void add_lock();
    void modify_lock();
    void delete_lock();
    void add_person();
    void delete_person();
    void identify_key();
    void print();
    void save_events();
    // Modes 4, 5 and 10: the authorization of the selected row, and programming the lock.
    void modify_authorization();
    void program(ProgramPath path);

    int mode_;
    const ListMode* list_mode_;
    ListView* list_ = nullptr;
    QListWidget* box_ = nullptr;
    // The data read back (modes 0 and 1), and the list box's lines (modes 8 and 9).
    std::vector<std::uint8_t> image_;
    readback_context rb_;
    std::vector<std::string> box_lines_;
    bool ended_at_opening_ = false;
};

// Runs the list dialog modally in the mode of parm_ram byte 0 and returns its end value: -1 for
// "&SORTIR", the chosen record index in a selection mode (-1 without a selection).
int List(QWidget* owner, int templ);

// The list dialog in that mode (parm_ram byte 0 is set first); its end value.
int open_list(QWidget* owner, int mode, int templ);

// What was read back from a lock or a key: mode_key_config (its authorizations, template 10) or
// mode_events (its events, template 20) on that image and context. Its end value.
int open_readback_list(QWidget* owner, int mode, std::span<const std::uint8_t> image,
                       const readback_context& rb);

// A selection list, then, unless it was left without a choice, the list of the record chosen
// (parm_ram bytes 3-4) in the following mode.
void open_after_choice(QWidget* owner, int choose_mode, int mode, int templ);

}  // namespace warden
