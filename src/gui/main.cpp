// The program's entry: the main window over the core.
#include <QApplication>

#include "gui/main_window.h"
#include "gui/qt_operator.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    warden::QtOperator seam;
    warden::MainWindow window;
    window.show();
    const warden::MainWindow::StartUp started = window.start_up();
    if (started != warden::MainWindow::StartUp::ready)
        return warden::MainWindow::exit_status(started);
    return app.exec();
}
