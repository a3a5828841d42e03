// The simulated installation kept in the working directory, in a small text file that a person
// can read: a header line with the format's version, the clock, every key and every lock with
// the non-blank rows of its memory, the key on the reader, the lock on the box's cable, and an
// end line. It is rewritten whole after each change, new file first and then renamed over the
// old one, as the database is.
//
//   simulation-warden 1
//   horloge 13/12/2026 08:00
//   clef 0C 000010000003               (family, serial most significant first)
//   memoire 00A0 0000162E...           (a row of at most 32 bytes at a memory address)
//   serrure 200004D2 compteur 1234     (lock value, minute counter)
//   memoire 0000 09000800...
//   lecteur 000010000003
//   boitier 200004D2
//   fin
#pragma once

#include <string>
#include <string_view>

#include "sim/sim_installation.h"

namespace warden::sim {

inline constexpr std::string_view sim_file_name = "simulation.txt";
inline constexpr int sim_file_version = 1;

// The text of the file for the installation as it stands.
std::string installation_text(const SimInstallation& installation);

enum class SimFile {
    absent,      // no file: the installation starts empty
    read,        // the installation is the file's
    damaged,     // the file does not read as an installation
    newer,       // written by a later version of the format; left as it is
    unreadable,  // the file is there but cannot be read, or a damaged one cannot be set aside
};

// Reads a file's text into the empty installation; on anything but `read` it is left empty.
SimFile read_installation(std::string_view text, SimInstallation& into);

struct SimLoad {
    SimFile status = SimFile::absent;
    std::string aside;  // where a damaged file was set aside
};

// Loads the file of the working directory into the empty installation. A damaged file is
// renamed aside (simulation.txt.endommage, or .endommage.2 ... when that name is taken) so that
// the installation can start empty without losing it; a newer one is left where it is.
SimLoad load_installation(SimInstallation& into);

// Writes the file; false when it could not be written (the old file is then as it was).
bool save_installation(const SimInstallation& installation);

// "13/12/2026 08:00" for a clock in minutes since 1970-01-01 00:00, and back.
std::string clock_text(std::int64_t minutes);
std::optional<std::int64_t> parse_clock(std::string_view date, std::string_view time);

}  // namespace warden::sim
