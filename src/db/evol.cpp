#include "db/evol.h"

#include <cstdio>

#include "db/files.h"

namespace warden {

namespace {

constexpr std::size_t piece_length = 127;

}  // namespace

bool set_evol(std::string_view line) {
    std::FILE* f = std::fopen(existing_spelling(evol_name).c_str(), "ab");
    if (!f) return false;
    const bool written =
        std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fputs("\r\n", f) >= 0;
    return std::fclose(f) == 0 && written;
}

bool read_evol(std::vector<std::string>& pieces) {
    std::FILE* f = std::fopen(existing_spelling(evol_name).c_str(), "rb");
    if (!f) return false;
    pieces.clear();
    std::string piece;
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\r') {
            const int next = std::fgetc(f);
            if (next != '\n') {
                if (next != EOF) std::ungetc(next, f);
            } else {
                c = '\n';
            }
        }
        piece += static_cast<char>(c);
        if (c == '\n' || piece.size() == piece_length) {
            pieces.push_back(std::move(piece));
            piece.clear();
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    std::fclose(f);
    return true;
}

}  // namespace warden
