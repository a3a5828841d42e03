/*
 * Saves and loads .hst history files. Writing joins the mark, the caption and each line with CR
 * LF, and hands the whole buffer to write_file_whole in one call. Reading loads the file in binary
 * and splits it on LF, dropping a CR before each LF. It checks that the first line starts with the
 * mark, then cuts every later line into pieces of at most hist_piece_length.
 */
#include "present/hist_file.h"

#include <fstream>
#include <iterator>

#include "db/files.h"

namespace warden {

namespace {

// The mark's decimal text; the static_assert stops the build if it stops matching hist_file_mark.
constexpr std::string_view mark_text = "1437209140";
static_assert(hist_file_mark == 1437209140u);

// A view over the string's own bytes, valid only while that string lives.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The lines of a text, without their CR LF or LF; a last line without an end counts.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // A final line end leaves nothing more to read, so "a\n" gives one line. "\n\n" gives two
        // empty lines, and "a\r\nb" gives "a" and "b".
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

std::string hst_name(std::string_view chosen) {
    // Only '/' separates folders. "a/b.txt" becomes "a/b.hst", while "dir.v2/file" becomes
    // "dir.v2/file.hst".
    const std::size_t slash = chosen.rfind('/');
    const std::size_t file_part = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = chosen.rfind('.');
    std::string name(chosen);
    if (dot != std::string_view::npos && dot >= file_part) name.resize(dot);
    return name + ".hst";
}

std::string hist_file_text(const hist_file& history) {
    std::string text(mark_text);
    text += std::string_view(history.caption).substr(0, hist_piece_length);
    text += "\r\n";
    for (const std::string& line : history.lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

hist_write write_hist_file(const std::string& path, const hist_file& history) {
    const std::string text = hist_file_text(history);
    // not_written leaves the switch and reaches the final return.
    switch (write_file_whole(path, {bytes_of(text)})) {
        case file_write::done:
            return hist_write::done;
        case file_write::not_created:
            return hist_write::not_created;
        case file_write::not_written:
            break;
    }
    return hist_write::not_written;
}

hist_read read_hist_file(const std::string& path, hist_file& history) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return hist_read::not_opened;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // bad() reports a read error after the whole file was taken in; it is treated as a file that
    // could not be opened.
    if (in.bad()) return hist_read::not_opened;
    const std::vector<std::string_view> lines = split_lines(text);
    // An empty file has no first line and is therefore not_history.
    if (lines.empty() || !lines.front().starts_with(mark_text)) return hist_read::not_history;
    history.caption = lines.front().substr(mark_text.size(), hist_piece_length);
    history.lines.clear();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        // The do-while gives an empty line one empty entry. A 300-character line gives entries of
        // 127, 127 and 46.
        do {
            history.lines.emplace_back(line.substr(0, hist_piece_length));
            line.remove_prefix(std::min(line.size(), hist_piece_length));
        } while (!line.empty());
    }
    return hist_read::done;
}

}  // namespace warden
