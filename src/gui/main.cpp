// The program's entry: the main window over the core.
#include <QApplication>

#include "gui/main_window.h"
#include "gui/qt_operator.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    warden::QtOperator seam;
    warden::MainWindow window;
    window.show();
    if (window.start_up() != warden::MainWindow::StartUp::ready) return 1;
    return app.exec();
}
