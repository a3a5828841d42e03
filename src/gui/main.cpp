// The program's entry: the main window over the core; with "--simulation", over the simulated
// installation of the working directory.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "gui/main_window.h"
#include "gui/qt_operator.h"
#include "gui/simulation.h"

namespace {

constexpr const char* usage =
    "Usage : warden [--simulation | --help | --version]\n"
    "Gestion d'une installation de serrures électroniques à clefs 1-Wire : serrures,\n"
    "personnes, habilitations, programmation des serrures et lecture des historiques.\n"
    "Le programme travaille dans le répertoire courant : warden2.gst, Warden2b.mps,\n"
    "warden2.evl. warden-start prépare un répertoire de travail et y lance le programme.\n"
    "\n"
    "  --simulation  sur le matériel simulé du répertoire (simulation.txt), avec la\n"
    "                fenêtre « Simulateur » ; les vrais ports ne sont pas touchés\n"
    "  --help        affiche cette aide\n"
    "  --version     affiche la version\n";

// --help and --version are answered before any window exists, so they need no display.
// Anything else goes to Qt, which takes its own options (-platform, -style ...).
bool answered(int argc, char** argv) {
    if (argc != 2) return false;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::fputs("warden " WARDEN_VERSION "\n", stdout);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (answered(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 1;
    QApplication app(argc, argv);
    bool simulation = false;
    if (!warden::read_command_line(QApplication::arguments(), simulation)) {
        std::fputs(usage, stderr);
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
