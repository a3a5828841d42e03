// The help file "aide.hlp" lies next to the program.
#pragma once

#include <string>
#include <string_view>

namespace warden {

inline constexpr std::size_t help_path_size = 128;

// Full path of the help file, or "?" appended to the program's directory when the path would
// not fit in help_path_size bytes (the help command then finds no file).
extern std::string szHelpFileName;

// The help path for a program at this full path.
std::string MakeHelpPathName(std::string_view program_path);

}  // namespace warden
