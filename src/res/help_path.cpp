/*
 * Builds the help file's path from the directory part of the program's path, up to and including
 * its last '/'.
 */
#include "res/help_path.h"

namespace warden {

std::string szHelpFileName;

std::string MakeHelpPathName(std::string_view program_path) {
    const std::size_t cut = program_path.rfind('/');
    // Without a '/', the directory part is empty.
    std::string path(program_path.substr(0, cut == std::string_view::npos ? 0 : cut + 1));
    path += path.size() + 13 < help_path_size ? "aide.hlp" : "?";
    return path;
}

}  // namespace warden
