// The simulated hardware comes before Qt, whose "slots" keyword would rename one of its fields.
#include "sim/sim_file.h"
// Qt after the simulated hardware.
#include "gui/simulation.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>

#include "base/cp1252.h"
#include "base/operator.h"
#include "gui/main_window.h"
#include "gui/qt_operator.h"

namespace warden {

namespace {

// The installation of a first session starts at the machine's date and time.
std::int64_t now_minutes() {
    // Seconds are dropped: the local time is cut to the minute, then counted in minutes since
    // midnight on 1 January 1970, local time.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime epoch(QDate(1970, 1, 1), QTime(0, 0));
    return epoch.secsTo(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()))) / 60;
}

// Side by side, both wholly on the screen of the main window.
void place_beside(QWidget& main, QWidget& window) {
    // Falls back to the primary screen; with no screen at all the windows stay where they are.
    const QScreen* screen = main.screen() ? main.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    const int gap = 8;
    window.adjustSize();
    // The Simulateur is at least 520 wide but at most half the room, and at least 560 high but at
    // most the room's height less 40.
    const int width = std::min(std::max(window.width(), 520), room.width() / 2);
    const int height = std::min(room.height() - 40, std::max(window.height(), 560));
    const QRect frame = main.frameGeometry();
    // The main window shrinks so both frames and three gaps fit: with a room 1920 wide and a
    // Simulateur 960 wide, the main frame gets at most 1920 - 960 - 24 = 936.
    const int main_width = std::min(frame.width(), room.width() - width - 3 * gap);
    // resize takes the inner size, so the frame's own margins are taken off the frame width.
    main.resize(main_width - (frame.width() - main.width()), main.height());
    main.move(room.left() + gap, room.top() + gap);
    window.resize(width, height);
    // Placed after the main window's new frame width plus one gap.
    window.move(room.left() + gap + main.frameGeometry().width() + gap, room.top() + gap);
}

}  // namespace

// Only --simulation is accepted, any number of times; any other argument returns false.
// arguments[0], the program itself, is skipped.
bool read_command_line(const QStringList& arguments, bool& simulation) {
    simulation = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] != QStringLiteral("--simulation")) return false;
        simulation = true;
    }
    return true;
}

void Simulation::mark(MainWindow& main) {
    main.setWindowTitle(main.windowTitle() + QStringLiteral(" - SIMULATION (matériel simulé)"));
}

Simulation::Simulation(std::int64_t clock) : site_(std::make_unique<sim::SimInstallation>(clock)) {}

// The window goes first: it saves the installation as it closes.
Simulation::~Simulation() {
    window_.reset();
}

std::unique_ptr<Simulation> Simulation::start(MainWindow& main) {
    auto simulation = std::make_unique<Simulation>(now_minutes());
    // absent and read go on, damaged goes on with an empty installation, and newer and unreadable
    // return null, so no simulation runs.
    const sim::SimLoad load = sim::load_installation(*simulation->site_);
    switch (load.status) {
        case sim::SimFile::absent:
        case sim::SimFile::read:
            break;
        case sim::SimFile::damaged:
            // load.aside is joined into the message between two texts marked _cp.
            Message(owner_of(&main),
                    std::string(" Le fichier de simulation simulation.txt est endommagé.\r Il est "
                                "mis de côté sous le nom "_cp) +
                        load.aside + std::string(" ;\r l'installation simulée repart vide. "_cp),
                    tpl_info);
            break;
        case sim::SimFile::newer:
            Message(owner_of(&main),
                    " Le fichier de simulation simulation.txt vient d'une version plus récente "
                    "de Warden.\r Il n'est pas modifié ; la simulation ne peut pas démarrer. "_cp,
                    tpl_info);
            // The newer file is left as it is and no window is made.
            return nullptr;
        case sim::SimFile::unreadable:
            Message(owner_of(&main),
                    " Le fichier de simulation simulation.txt ne peut être ni lu ni mis de côté."
                    "\r La simulation ne peut pas démarrer. "_cp,
                    tpl_info);
            return nullptr;
    }
    // The window keeps a reference to site_, which the Simulation owns and outlives it, since the
    // destructor resets window_ first.
    simulation->window_ = std::make_unique<SimWindow>(*simulation->site_);
    // A first session writes its empty installation at once.
    simulation->window_->save();
    // Placed before show, so the window first appears in its final position.
    place_beside(main, *simulation->window_);
    simulation->window_->show();
    return simulation;
}

}  // namespace warden
