// The assignment-change log "warden2.evl": one code page 1252 line per person added ("+") or
// deleted ("-"), each ended by CR LF, appended for the life of the installation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"

namespace warden {

inline constexpr const char* evol_name = "warden2.evl";

// The line of a person record for the log: the mark ('+' added, '-' deleted), the name in 16
// columns and a blank, each key's short type name and serial, and the day's date: 68 characters.
std::string evol_line(const std::uint8_t* person, char mark, const date_time& today);

// Appends the line and its CR LF; false when the file could not be opened or written.
bool set_evol(std::string_view line);

// The log as the lists read it: pieces of at most 127 characters, a longer line continuing in the
// next piece; a piece that ends its line keeps its line feed. CR LF and LF both end a line.
// False when the log cannot be opened.
bool read_evol(std::vector<std::string>& pieces);

}  // namespace warden
