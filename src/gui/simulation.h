// The program on a simulated installation (`warden --simulation`): the reader and the interface
// box are the simulated ones, kept with the keys in the working directory's simulation file, and
// the "Simulateur" window opens beside the main window, whose title says so. The real ports are
// not touched: com_init opens the simulated ones.
#pragma once

#include <QStringList>
#include <cstdint>
#include <memory>

#include "gui/sim_window.h"

namespace warden {

class MainWindow;

// The command line: "--simulation" or nothing. False for anything else.
bool read_command_line(const QStringList& arguments, bool& simulation);

class Simulation {
public:
    // The main window's title says that the hardware is simulated.
    static void mark(MainWindow& main);

    // Loads the simulation file of the working directory (telling the operator about a damaged
    // file set aside) and shows the "Simulateur" window beside the main window. Nothing when the
    // file cannot be used, after telling the operator: the program then ends.
    static std::unique_ptr<Simulation> start(MainWindow& main);

    explicit Simulation(std::int64_t clock);
    ~Simulation();
    sim::SimInstallation& site() { return *site_; }
    SimWindow& window() { return *window_; }

private:
    std::unique_ptr<sim::SimInstallation> site_;
    std::unique_ptr<SimWindow> window_;
};

}  // namespace warden
