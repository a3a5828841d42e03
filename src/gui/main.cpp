// The program's entry: the main window over the core; with "--simulation", over the simulated
// installation of the working directory.
#include <QApplication>
#include <cstdio>

#include "gui/main_window.h"
#include "gui/qt_operator.h"
#include "gui/simulation.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bool simulation = false;
    if (!warden::read_command_line(QApplication::arguments(), simulation)) {
        std::fputs("usage: warden [--simulation]\n", stderr);
        return 2;
    }
    warden::QtOperator seam;
    warden::MainWindow window;
    if (simulation) warden::Simulation::mark(window);
    window.show();
    const warden::MainWindow::StartUp started = window.start_up();
    if (started != warden::MainWindow::StartUp::ready)
        return warden::MainWindow::exit_status(started);
    std::unique_ptr<warden::Simulation> simulated;
    if (simulation && !(simulated = warden::Simulation::start(window))) return 1;
    return app.exec();
}
