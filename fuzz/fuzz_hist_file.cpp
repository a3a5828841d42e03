// A history file as the archive window reads it, over any file: a file that reads holds entries
// of at most 127 characters without a line feed, and written again as the program writes it, it
// reads back to the same caption and entries.
#include <cstdlib>
#include <span>
#include <string>

#include "present/hist_file.h"
#include "scratch_dir.h"

namespace {

bool well_formed(const std::string& text) {
    return text.size() <= warden::hist_piece_length && text.find('\n') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    warden::fuzz::enter_scratch_dir();
    warden::fuzz::put_file("archive.hst", {data, size});
    warden::hist_file history;
    const warden::hist_read read = warden::read_hist_file("archive.hst", history);
    if (read == warden::hist_read::not_opened) std::abort();
    if (read == warden::hist_read::not_history) return 0;
    if (!well_formed(history.caption)) std::abort();
    for (const std::string& line : history.lines)
        if (!well_formed(line)) std::abort();

    const std::string text = warden::hist_file_text(history);
    warden::fuzz::put_file("again.hst",
                           {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    warden::hist_file again;
    if (warden::read_hist_file("again.hst", again) != warden::hist_read::done) std::abort();
    if (again.caption != history.caption || again.lines != history.lines) std::abort();
    return 0;
}
