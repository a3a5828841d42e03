// The main window: the menu of every command and nothing else. Each command opens a modal
// dialog or runs a key operation with this window as owner.
#pragma once

#include <QMainWindow>
#include <string_view>
#include <vector>

namespace warden {

class MainWindow;
// The owner of every dialog and the window they are centred over.
extern MainWindow* hWndMain;

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    enum class StartUp {
        ready,
        no_password_file,
        password_refused,
        workdir_held,
        database_not_created,
        database_unusable,  // unreadable, or a conversion or repair that could not keep its copy
    };

    MainWindow();
    ~MainWindow() override;

    // Runs once, after the window is shown and before any command: the password gate, then
    // the database. Anything but ready has closed the window and the program ends.
    StartUp start_up();
    // The program's exit status after that start-up.
    static int exit_status(StartUp why);

    void command(int id);

    struct Command {
        int id;
        void (*run)(MainWindow* window);
    };
    static const std::vector<Command>& commands();

private:
    static void not_available(MainWindow* window);
    void build_menu();
    StartUp stop(StartUp why, std::string_view text);
    void open_help();
    void exit_program();
};

}  // namespace warden
