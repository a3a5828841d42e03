// The list dialog: every list screen of the program, run in one of thirteen modes (parm_ram byte
// 0) on one of the list templates. The mode gives the caption, the columns, the rows and what
// each button and double click does; the template gives the buttons.
#pragma once

#include <QDialog>
#include <cstdint>

#include "lists/list_modes.h"
#include "transfer/program_lock.h"

class QListWidget;

namespace warden {

class ListView;

class ListDialog final : public QDialog {
    Q_OBJECT
public:
    // Opens in the mode of parm_ram byte 0 on template `templ`.
    ListDialog(QWidget* owner, int templ);
    ~ListDialog() override;

    // A button of the template, or a command posted by a double click.
    void command(int id);
    // Escape and the window's close end the dialog as "&SORTIR".
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build_buttons(const ListTemplate& templ);
    void fill();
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
    // Modes 4, 5 and 10: the authorization of the selected row, and programming the lock.
    void modify_authorization();
    void program(ProgramPath path);

    int mode_;
    const ListMode* list_mode_;
    ListView* list_ = nullptr;
    QListWidget* box_ = nullptr;
};

// Runs the list dialog modally in the mode of parm_ram byte 0 and returns its end value: -1 for
// "&SORTIR", the chosen record index in a selection mode (-1 without a selection).
int List(QWidget* owner, int templ);

// The list dialog in that mode (parm_ram byte 0 is set first); its end value.
int open_list(QWidget* owner, int mode, int templ);

// A selection list, then, unless it was left without a choice, the list of the record chosen
// (parm_ram bytes 3-4) in the following mode.
void open_after_choice(QWidget* owner, int choose_mode, int mode, int templ);

}  // namespace warden
