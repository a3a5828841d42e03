/*
 * Formats, appends and reads back the change-log lines. evol_line turns a person record into one
 * line, and set_evol appends that line with CR LF to the log under whatever spelling of its name
 * is already on disk. read_evol splits the file into pieces of bounded length. The file is opened
 * anew on each call, so nothing stays open between them.
 */
#include "db/evol.h"

#include <cstdio>

#include "base/bytes.h"
#include "base/key_names.h"
#include "base/text_columns.h"
#include "db/files.h"
#include "db/records.h"

namespace warden {

namespace {

// A piece is cut when it reaches this many characters, line feed included, so a longer line goes
// on in the next piece.
constexpr std::size_t piece_length = 127;

// Two blanks, the short type name chosen from the type and the first serial byte, a blank, then
// every serial byte in hex.
void append_key(std::string& line, const std::uint8_t* serial, std::uint8_t type) {
    line += "  ";
    type_clef_nbr(line, type, serial[0]);
    line += ' ';
    for (std::size_t k = 0; k < affec_rec::serial_width; ++k)
        append_hex(line, serial[k]);
}

}  // namespace

std::string evol_line(const std::uint8_t* person, char mark, const date_time& today) {
    std::string line(1, mark);
    append_left(line, field_text(person + affec_rec::name, affec_rec::name_width), 16);
    line += ' ';
    append_key(line, person + affec_rec::key1_serial, person[affec_rec::key1_type]);
    append_key(line, person + affec_rec::key2_serial, person[affec_rec::key2_type]);
    // Day, then month, each padded to two digits, so a day of 5 becomes " 05". The 4-digit year
    // follows.
    for (const std::uint32_t part : {std::uint32_t{today.day}, std::uint32_t{today.month}}) {
        line += ' ';
        append_decimal(line, part, 2);
    }
    line += ' ';
    append_decimal(line, static_cast<std::uint32_t>(today.year), 4);
    line += ' ';
    return line;
}

bool set_evol(std::string_view line) {
    // Append mode writes at the end whatever else has written, and creates the log when it is
    // absent.
    std::FILE* f = std::fopen(existing_spelling(evol_name).c_str(), "ab");
    if (!f) return false;
    const bool written =
        std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fputs("\r\n", f) >= 0;
    // The file is closed even after a failed write. A failed close, where the buffered bytes did
    // not reach the file, also counts as a failure.
    return std::fclose(f) == 0 && written;
}

bool read_evol(std::vector<std::string>& pieces) {
    std::FILE* f = std::fopen(existing_spelling(evol_name).c_str(), "rb");
    if (!f) return false;
    pieces.clear();
    std::string piece;
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        // A CR followed by LF becomes one LF. A lone CR stays an ordinary character, and the byte
        // after it is pushed back to be read on the next turn.
        if (c == '\r') {
            const int next = std::fgetc(f);
            if (next != '\n') {
                if (next != EOF) std::ungetc(next, f);
            } else {
                c = '\n';
            }
        }
        piece += static_cast<char>(c);
        // A 200-character line gives one piece of 127, then one of 74 that ends in its LF.
        if (c == '\n' || piece.size() == piece_length) {
            pieces.push_back(std::move(piece));
            piece.clear();
        }
    }
    // A last line with no line ending still becomes a piece.
    if (!piece.empty()) pieces.push_back(std::move(piece));
    std::fclose(f);
    return true;
}

}  // namespace warden
