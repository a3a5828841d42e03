// History files (.hst): what an events window showed, kept as text to be shown again without the
// key. Line 1 is the file mark in decimal immediately followed by the window's caption; then one
// event line a line. Code page 1252, every line ended by CR LF on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace warden {

inline constexpr std::uint32_t hist_file_mark = 0x55AA1234;  // "1437209140"
// The caption written, and every entry read back, is at most this many characters.
inline constexpr std::size_t hist_piece_length = 127;

// A history as a file holds it: the events window's caption and its lines in order.
struct hist_file {
    std::string caption;
    std::vector<std::string> lines;
};

// The name a history is saved under: the extension of the file-name part (from its last ".")
// replaced by ".hst", or ".hst" appended when that part has no "."; a "." in a folder name
// does not count.
std::string hst_name(std::string_view chosen);

// The bytes of the file: the mark and the caption (cut at hist_piece_length characters), then
// the lines, each ended by CR LF.
std::string hist_file_text(const hist_file& history);

enum class hist_write { done, not_created, not_written };

// Writes the history to that path, whole or not at all: on failure the path is left as it was
// (no file, or the previous one) and the result says whether the file could not be created or
// not be written.
hist_write write_hist_file(const std::string& path, const hist_file& history);

enum class hist_read { done, not_opened, not_history };

// Reads a history file as the archive window shows it: the caption after the mark, then one
// entry per line, a line longer than hist_piece_length continuing in the next entries. CR LF
// and LF both end a line. A file whose first line does not begin with the mark is not_history.
hist_read read_hist_file(const std::string& path, hist_file& history);

}  // namespace warden
