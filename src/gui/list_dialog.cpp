/*
 * Runs every list screen with one dialog class, whose behaviour is switched on the mode read from
 * parm_ram byte 0 at construction. When the template asks for a list box, it shows the change log
 * or a history file's lines. Otherwise a ListView is filled from the database or from a copied
 * read-back image. Button clicks and posted double clicks all arrive in command, which dispatches
 * on mode and button id to the record edits. Those edits keep the shown rows in step with the
 * database. The free functions set parm_ram byte 0 before building the dialog, as the constructor
 * needs.
 */
#include "gui/list_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/cp1252.h"
#include "base/operator.h"
#include "base/parm_ram.h"
#include "db/authorizations.h"
#include "db/evol.h"
#include "db/record_changes.h"
#include "db/records.h"
#include "gui/hist_file_dialog.h"
#include "gui/key_dialogs.h"
#include "gui/list_fonts.h"
#include "gui/list_view.h"
#include "gui/lock_dialog.h"
#include "gui/printer.h"
#include "gui/qt_operator.h"
#include "gui/qt_text.h"
#include "gui/template_dialog.h"
#include "keylink/key_memory.h"
#include "lists/list_lines.h"
#include "present/config_lines.h"
#include "present/hist_lines.h"
#include "transfer/program_lock.h"

namespace warden {

namespace {

// Every list dialog opens at this height; only the width grows with the columns.
constexpr int list_height = 480;

}  // namespace

ListDialog::ListDialog(QWidget* owner, int templ)
    : ListDialog(owner, templ, ram, current_readback()) {}

ListDialog::ListDialog(QWidget* owner, int templ, std::span<const std::uint8_t> image,
                       const readback_context& rb)
    : CentredDialog(owner), mode_(static_cast<std::int8_t>(parm_ram[0])), list_mode_(list_mode(mode_)) {
    if (mode_ == mode_key_config || mode_ == mode_events) {
        // Only the read-back modes copy the image and context, so after construction the dialog no
        // longer depends on ram or on the caller's buffer.
        image_.assign(image.begin(), image.end());
        rb_ = rb;
    }
    setObjectName(QStringLiteral("dlg_%1").arg(templ));
    auto* layout = new QVBoxLayout(this);
    const ListTemplate* t = list_template(templ);
    if (t && t->list_box) {
        box_ = new QListWidget(this);
        box_->setObjectName(control_name(id_list));
        if (hnewsfont) box_->setFont(*hnewsfont);
        layout->addWidget(box_, 1);
    }
    int width = 640;
    if (list_mode_) {
        setWindowTitle(qt_text(list_caption(*list_mode_, current_record(), rb_.lock)));
        // A template with a list box takes precedence: the ListView is made only when no list box
        // exists.
        if (list_mode_->columns && !box_) {
            list_ = CreateListView(this, *list_mode_->columns, id_list);
            // hWndList is the global handle to the list in use. The destructor and end() clear it
            // only if it still points at this view, so a handle some other view has since taken is
            // left alone.
            hWndList = list_;
            if (hnewsfont) list_->setFont(*hnewsfont);
            if (headerfont) list_->header()->setFont(*headerfont);
            connect(list_, &QAbstractItemView::doubleClicked, this, [this] { on_double_click(); });
            layout->addWidget(list_, 1);
            fill();
            fit_columns(list_);
            // The width is at least 640 and grows to the header's total width plus 40: columns
            // summing to 900 give a 940-wide dialog.
            width = std::max(width, list_->header()->length() + 40);
        }
    }
    if (!list_ && !box_) layout->addStretch(1);
    if (t) build_buttons(*t);
    resize(width, list_height);
    // fill_box may show a message or a file dialog, and may mark the dialog ended before exec.
    if (box_) fill_box();
}

ListDialog::~ListDialog() {
    if (hWndList == list_) hWndList = nullptr;
}

void ListDialog::build_buttons(const ListTemplate& templ) {
    auto* strip = new QHBoxLayout;
    QHBoxLayout* group = nullptr;
    for (const TemplateButton& b : templ.buttons) {
        auto* button = new QPushButton(qt_text(b.text), this);
        button->setObjectName(control_name(b.id));
        // Only "&OK" of a selection answers Enter: no key press deletes a record by accident.
        const bool is_ok = templ.id == 14 && b.id == cmd_102;
        button->setAutoDefault(is_ok);
        button->setDefault(is_ok);
        connect(button, &QPushButton::clicked, this, [this, id = b.id] { command(id); });
        // In a template with communication set, buttons 105 and 106 go into a single
        // "Communication" group box, created when the first of them arrives; every other button
        // goes straight on the strip.
        if (templ.communication && (b.id == cmd_106 || b.id == cmd_105)) {
            if (!group) {
                auto* box = new QGroupBox(qt_text("Communication"), this);
                box->setObjectName(control_name(104));
                group = new QHBoxLayout(box);
                strip->addWidget(box);
            }
            group->addWidget(button);
        } else {
            strip->addWidget(button);
        }
    }
    // The strip goes below the list, since the constructor's QVBoxLayout is this dialog's layout.
    static_cast<QVBoxLayout*>(layout())->addLayout(strip);
}

void ListDialog::fill() {
    if (mode_ == mode_key_config) return fill_read_back(config_lines(image_, rb_), 0);
    // Event rows are numbered from 1.
    if (mode_ == mode_events) return fill_read_back(event_lines(image_, rb_), 1);
    // Other modes build one row per person or per lock; a mode with other rows gets none. An index
    // build_row rejects is skipped.
    const std::size_t count = list_mode_->rows == ListRows::persons ? nb_affec()
                              : list_mode_->rows == ListRows::locks ? nb_ser()
                                                                    : 0;
    PINFO row;
    for (std::size_t i = 0; i < count; ++i)
        if (build_row(*list_mode_, static_cast<std::uint16_t>(i), current_record(), row))
            AddProcessItem(list_, row);
}

void ListDialog::fill_read_back(const std::vector<readback_line>& lines, int first_pid) {
    // Each row's pid is its line index plus first_pid, so configuration rows count from 0 and
    // event rows from 1, in reading order.
    for (std::size_t i = 0; i < lines.size(); ++i)
        AddProcessItem(list_, make_row(lines[i].text, lines[i].stops,
                                       static_cast<std::int16_t>(first_pid + i)));
}

// The change log (mode 8) or a history file (mode 9) in the list box; without one the dialog
// ends as it opens.
void ListDialog::fill_box() {
    if (mode_ == mode_change_log) {
        if (!read_evol(box_lines_)) {
            Message(owner_of(parentWidget()), " Pas de données d'évolution \r Disponible "_cp,
                    tpl_info);
            return end_at_opening(1);
        }
        // The trailing newline of each change-log line is dropped before it is shown.
        for (std::string& piece : box_lines_)
            if (!piece.empty() && piece.back() == '\n') piece.pop_back();
    } else if (mode_ == mode_archive) {
        hist_file history;
        // A cancelled dialog or an unreadable file ends the list dialog with 1 before it is ever
        // shown.
        if (CMUFileOpen(parentWidget(), hist_open, history) == -1) return end_at_opening(1);
        setWindowTitle(qt_text(history.caption));
        box_lines_ = std::move(history.lines);
    }
    for (const std::string& line : box_lines_)
        box_->addItem(qt_text(line));
}

// setResult stores the value without done(), because the dialog has not been exec'd; List returns
// it without showing the window.
void ListDialog::end_at_opening(int value) {
    ended_at_opening_ = true;
    setResult(value);
}

print_source ListDialog::shown() const {
    print_source s;
    s.mode = mode_;
    s.caption = text_1252(windowTitle());
    // Pids are collected in display order, so a sorted list prints in the order shown; the loop
    // stops at the first position ListView_Pid rejects with -1.
    for (int p = 0; list_ && ListView_Pid(list_, p) != -1; ++p)
        s.pids.push_back(ListView_Pid(list_, p));
    s.box = box_lines_;
    s.image = image_;
    s.rb = rb_;
    s.current = current_record();
    s.today = read_clock();
    return s;
}

void ListDialog::print() {
    const print_source source = shown();
    printer(this, list_listing(source));
}

// The events as the list shows them, with the window's caption, into a history file.
void ListDialog::save_events() {
    hist_file history;
    history.caption = text_1252(windowTitle());
    for (const readback_line& line : event_lines(image_, rb_))
        history.lines.push_back(line.text);
    // The result is not checked: the list stays open either way.
    CMUFileOpen(this, hist_save, history);
}

void ListDialog::reject() {
    // Routing through command means Escape and the close button end with -1, exactly as the button
    // does.
    command(cmd_sortir);
}

void ListDialog::end(int value) {
    if (list_) {
        if (hWndList == list_) hWndList = nullptr;
        // hWndList is cleared before the view is deleted, so the global handle never points at a
        // deleted view.
        delete list_;
        list_ = nullptr;
    }
    done(value);
}

void ListDialog::on_double_click() {
    int id = 0;
    // A double click acts as button 103 in the lock list and in the two authorization lists, and
    // as button 102 in the two selection modes; other modes ignore it.
    if (mode_ == mode_locks || mode_ == mode_habil_person || mode_ == mode_habil_lock)
        id = cmd_103;
    else if (mode_ == mode_choose_lock || mode_ == mode_choose_person)
        id = cmd_102;
    if (id == 0) return;
    // Posted, so the command runs once the double click itself is over.
    QMetaObject::invokeMethod(
        this, [this, id] { command(id); }, Qt::QueuedConnection);
}

void ListDialog::command(int id) {
    if (id == cmd_sortir) {
        end(-1);
        return;
    }
    // These checks run before the mode switch: in any mode where mode_prints holds, 102 prints and
    // never reaches the selection cases.
    if (id == cmd_102 && mode_prints(mode_)) return print();
    if (id == cmd_103 && mode_ == mode_events) return save_events();
    switch (mode_) {
        case mode_locks:
            if (id == cmd_106) add_lock();
            if (id == cmd_103) modify_lock();
            if (id == cmd_105) delete_lock();
            break;
        case mode_persons:
            if (id == cmd_105) add_person();
            if (id == cmd_103) delete_person();
            if (id == cmd_106) identify_key();
            break;
        case mode_habil_person:
        case mode_habil_lock:
        case mode_habil_master:
            if (id == cmd_103) modify_authorization();
            if (mode_ == mode_habil_lock && id == cmd_106) program(ProgramPath::memory_key);
            if (mode_ == mode_habil_lock && id == cmd_105) program(ProgramPath::box);
            break;
        case mode_choose_lock:
        case mode_choose_person:
        case mode_transfer_key:
        case mode_transfer_box:
            // The selected row's pid becomes the end value; with no selection it is -1, the same
            // as leaving.
            if (id == cmd_102) end(ListView_GetSelectedPid(list_));
            break;
        default:
            break;
    }
}

void ListDialog::add_record_row(std::uint16_t index) {
    PINFO row;
    if (build_row(*list_mode_, index, current_record(), row)) AddProcessItem(list_, row);
}

void ListDialog::replace_selected_row(std::uint16_t index) {
    PINFO row;
    if (build_row(*list_mode_, index, current_record(), row)) ModifiItem(list_, row);
}

void ListDialog::remove_selected_row(int position) {
    ListViewsetisource(list_, position);
    ListView_DeleteItem(list_, position);
}

void ListDialog::add_lock() {
    // parm_ram byte 2 is 0 here and 1 in modify_lock before Aff_ser runs. A new lock's row is
    // built for the last index, nb_ser() - 1.
    parm_ram[2] = 0;
    if (Aff_ser(this) == 1) add_record_row(static_cast<std::uint16_t>(nb_ser() - 1));
}

void ListDialog::modify_lock() {
    const int lock = ListView_GetSelectedPid(list_);
    if (lock < 0) return;
    parm_ram[2] = 1;
    // The selected lock becomes the current record before Aff_ser runs.
    set_current_record(static_cast<std::uint16_t>(lock));
    if (Aff_ser(this) == 1) replace_selected_row(static_cast<std::uint16_t>(lock));
}

void ListDialog::delete_lock() {
    int position = -1;
    const int lock = ListView_GetSelectedPid(list_, &position);
    if (lock < 0) return;
    // The record is removed from the database before its row. remove_selected_row then lowers
    // every greater pid by one, so pids keep matching record indices: deleting lock 3 of pids 0..5
    // leaves 0, 1, 2, 3, 4.
    supp_ser(static_cast<std::uint16_t>(lock));
    remove_selected_row(position);
}

void ListDialog::add_person() {
    if (Affect(this) != 1) return;
    const auto person = static_cast<std::uint16_t>(nb_affec() - 1);
    add_record_row(person);
    log_affec(person, '+');
}

void ListDialog::delete_person() {
    int position = -1;
    const int person = ListView_GetSelectedPid(list_, &position);
    if (person < 0) return;
    supp_affec(static_cast<std::uint16_t>(person));
    remove_selected_row(position);
}

void ListDialog::modify_authorization() {
    const int selected = ListView_GetSelectedPid(list_);
    if (selected < 0) return;
    const auto row = static_cast<std::uint16_t>(selected);
    const std::uint16_t current = current_record();
    int changed = 0;
    // The argument order differs by mode: master and by-lock pass the current record first and the
    // row second, while by-person passes the row first.
    if (mode_ == mode_habil_master)
        changed = modif_maitre(owner_of(this), current, row);
    else if (mode_ == mode_habil_person)
        changed = modif_habil(owner_of(this), row, current, HabilList::by_person);
    else
        changed = modif_habil(owner_of(this), current, row, HabilList::by_lock);
    // Only a non-zero return rebuilds the selected row.
    if (changed) replace_selected_row(row);
}

void ListDialog::program(ProgramPath path) {
    program_lock(owner_of(this), current_record(), path);
}

void ListDialog::identify_key() {
    identify_presented_key(this);
}

int List(QWidget* owner, int templ) {
    ListDialog dialog(owner, templ);
    // A dialog that ended at opening is never exec'd; the value given to setResult is returned
    // directly.
    if (dialog.ended_at_opening()) return dialog.result();
    return dialog.exec();
}

int open_readback_list(QWidget* owner, int mode, std::span<const std::uint8_t> image,
                       const readback_context& rb) {
    parm_ram[0] = static_cast<std::uint8_t>(mode);
    ListDialog dialog(owner, mode == mode_events ? 20 : 10, image, rb);
    return dialog.exec();
}

int open_list(QWidget* owner, int mode, int templ) {
    parm_ram[0] = static_cast<std::uint8_t>(mode);
    return List(owner, templ);
}

void open_after_choice(QWidget* owner, int choose_mode, int mode, int templ) {
    // The selection runs on template 14, where only OK is the default button.
    const int chosen = open_list(owner, choose_mode, 14);
    if (chosen == -1) return;
    // The chosen pid becomes the current record, which the second list's caption and rows read.
    set_current_record(static_cast<std::uint16_t>(chosen));
    open_list(owner, mode, templ);
}

}  // namespace warden
