/*
 * Builds the main window's menu bar from the menu_warden item list and routes each menu action, by
 * its id, through a static table of commands. The constructor registers the window in hWndMain,
 * and the destructor clears it. start_up runs once after the window is shown. It reads the
 * password file, asks for the password when one is set, locks the working directory and loads the
 * database. It closes the window on the first failure and reports which step failed through
 * StartUp, which exit_status maps to the process status.
 */
#include "gui/main_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QProxyStyle>
#include <QUrl>
#include <vector>

#include "base/operator.h"
#include "db/database.h"
#include "db/password.h"
#include "db/startup.h"
#include "gui/history_key_commands.h"
#include "gui/key_dialogs.h"
#include "gui/list_dialog.h"
#include "gui/list_fonts.h"
#include "gui/message_dialog.h"
#include "gui/password_dialog.h"
#include "gui/qt_operator.h"
#include "gui/qt_text.h"
#include "gui/transfer_commands.h"
#include "res/help_path.h"
#include "res/menu.h"
#include "res/string_table.h"

namespace warden {

MainWindow* hWndMain = nullptr;

namespace {

// A menu bar whose separator sends the menus after it to the right end of the bar.
class MenuBarStyle final : public QProxyStyle {
public:
    // Returning 1 for the separator hint makes the bar keep the separator that build_menu adds
    // before a right-aligned top-level menu; every other hint goes to the base style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* result) const override {
        if (hint == SH_DrawMenuBarSeparator) return 1;
        return QProxyStyle::styleHint(hint, option, widget, result);
    }
};

}  // namespace

MainWindow::MainWindow() {
    hWndMain = this;
    setObjectName(QStringLiteral("main_window"));
    setWindowTitle(qt_text(load_string(ids_setup_data)));
    resize(720, 480);
    build_menu();
    make_list_fonts();
    // The help path is derived from the executable's path in the local 8-bit file-name encoding,
    // and open_help decodes it back with QFile::decodeName.
    szHelpFileName =
        MakeHelpPathName(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
}

MainWindow::~MainWindow() {
    CloseHdump();
    // The pointer is cleared only when it still names this window, so destroying another
    // MainWindow cannot wipe the pointer of the live one.
    if (hWndMain == this) hWndMain = nullptr;
}

void MainWindow::build_menu() {
    auto* style = new MenuBarStyle;
    // setStyle does not take ownership of the style, so parenting it to the menu bar deletes it
    // together with the bar.
    style->setParent(menuBar());
    menuBar()->setStyle(style);
    std::vector<QMenu*> open;  // the popups that hold the next line, one per depth
    for (const MenuItem& item : menu_warden()) {
        // Trimming open to the item's depth drops the popups of deeper levels. For example, a
        // popup at depth 0 gives open = [A], a command at depth 1 goes into A, and a popup at
        // depth 1 makes open = [A, B]. The next popup at depth 0 cuts open back to empty and
        // starts a new top menu. Separators and commands therefore need a depth of at least 1,
        // with that many popups open.
        open.resize(static_cast<std::size_t>(item.depth));
        const QString text = qt_text(item.text);
        // Only top-level items can be right-aligned, and the separator is added just before the
        // item itself.
        if (item.right_aligned && item.depth == 0) menuBar()->addSeparator();
        if (item.id == menu_popup) {
            open.push_back(open.empty() ? menuBar()->addMenu(text) : open.back()->addMenu(text));
        } else if (item.id == menu_separator) {
            open.back()->addSeparator();
        } else {
            QAction* action = open.back()->addAction(text);
            action->setData(item.id);
            action->setObjectName(QStringLiteral("cmd_%1").arg(item.id));
            const int id = item.id;
            connect(action, &QAction::triggered, this, [this, id] { command(id); });
        }
    }
}

MainWindow::StartUp MainWindow::stop(StartUp why, std::string_view text) {
    Message(owner_of(this), text, tpl_info);
    close();
    return why;
}

MainWindow::StartUp MainWindow::start_up() {
    if (!read_mot_passe())
        return stop(StartUp::no_password_file,
                    "Fichier système introuvable réinstaller Warden2b"_cp);
    // Each unused spelling of the password file gets its own notice but does not stop the start.
    for (const std::string& other : unused_password_spellings())
        Message(owner_of(this),
                " Le fichier " + other +
                    std::string(" n'est pas utilisé : \r\n le mot de passe est "
                                "lu et enregistré dans "_cp) +
                    password_file_spelling() + " ",
                tpl_info);
    // The password is asked for only when one is set. code_acc returns 0 when the typed password
    // did not match, when both fields were empty or when the operator quit.
    if (password_set() && code_acc(this, password_login) == 0)
        return stop(StartUp::password_refused, "Mot de passe incorect");
    // The working directory is locked only after the password has been accepted.
    if (!lock_workdir())
        return stop(StartUp::workdir_held,
                    " Warden est déjà ouvert dans ce répertoire de travail "_cp);
    const DatabaseLoad load = load_file(owner_of(this));
    if (load != DatabaseLoad::loaded) {
        // What could be told has been told on the way.
        close();
        return load == DatabaseLoad::not_created ? StartUp::database_not_created
                                                 : StartUp::database_unusable;
    }
    return StartUp::ready;
}

// A database that could not be created ends the program with -1, every other stop with 1.
int MainWindow::exit_status(StartUp why) {
    if (why == StartUp::ready) return 0;
    return why == StartUp::database_not_created ? -1 : 1;
}

// Every command of the menu with what it does; a command whose function is not built yet says so.
const std::vector<MainWindow::Command>& MainWindow::commands() {
    // The table is built once, on the first call, and command searches it linearly by id; an id
    // missing here falls to the unknown-command message.
    static const std::vector<Command> table = {
        {idm_exit, [](MainWindow* w) { w->exit_program(); }},
        {idm_passwords, [](MainWindow* w) { code_acc(w, password_change); }},
        {idm_help, [](MainWindow* w) { w->open_help(); }},
        {idm_about,
         [](MainWindow* w) {
             AboutDialog about(w);
             about.exec();
         }},
        {idm_lock_assignment, [](MainWindow* w) { open_list(w, mode_locks, 9); }},
        {idm_key_assignment, [](MainWindow* w) { open_list(w, mode_persons, 11); }},
        {idm_key_identification, [](MainWindow* w) { identify_presented_key(w); }},
        {idm_authorize_locks,
         [](MainWindow* w) { open_after_choice(w, mode_choose_lock, mode_habil_lock, 15); }},
        {idm_authorize_persons,
         [](MainWindow* w) { open_after_choice(w, mode_choose_person, mode_habil_person, 22); }},
        {idm_authorize_master_key,
         [](MainWindow* w) { open_after_choice(w, mode_choose_lock, mode_habil_master, 22); }},
        {idm_archive, [](MainWindow* w) { open_list(w, mode_archive, 21); }},
        {idm_key_evolution, [](MainWindow* w) { open_list(w, mode_change_log, 21); }},
        {idm_key_read_authorizations, [](MainWindow* w) { read_key_authorizations(w); }},
        {idm_key_read_events, [](MainWindow* w) { read_key_events(w); }},
        {idm_key_write_authorizations, [](MainWindow* w) { program_lock_by_key(w); }},
        {idm_box_read_authorizations, [](MainWindow* w) { read_lock_authorizations(w); }},
        {idm_box_read_history, [](MainWindow* w) { read_lock_history(w); }},
        {idm_box_write_authorizations, [](MainWindow* w) { program_lock_by_box(w); }},
        {idm_erase_history_key, [](MainWindow* w) { erase_history_key(w); }},
    };
    return table;
}

void MainWindow::not_available(MainWindow* window) {
    Message(owner_of(window), " Fonction non disponible dans cette version "_cp, tpl_info);
}

void MainWindow::command(int id) {
    for (const Command& entry : commands()) {
        if (entry.id == id) {
            entry.run(this);
            return;
        }
    }
    Message(owner_of(this), " Commande inconnue "_cp, tpl_info);
}

void MainWindow::open_help() {
    const QString path = QFile::decodeName(szHelpFileName.c_str());
    // Checking the file first keeps a missing help file apart from a file that no program could
    // open.
    if (!QFileInfo(path).isFile()) {
        Message(owner_of(this), " Fichier d'aide aide.hlp introuvable ", tpl_info);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        Message(owner_of(this), " Aucun programme pour afficher l'aide aide.hlp ", tpl_info);
}

// Nothing to save: every change was saved when it was made.
void MainWindow::exit_program() {
    reset_database();
    close();
}

}  // namespace warden
