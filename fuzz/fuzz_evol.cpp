// The assignment-change log as the lists read it, over any file: the pieces give back the file
// with every CR LF made LF, none is longer than 127 characters, and a line feed only ends one.
#include <cstdlib>
#include <string>
#include <vector>

#include "db/evol.h"
#include "scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    warden::fuzz::enter_scratch_dir();
    warden::fuzz::put_file(warden::evol_name, {data, size});
    std::vector<std::string> pieces;
    if (!warden::read_evol(pieces)) std::abort();

    std::string expected;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') continue;
        expected += static_cast<char>(data[i]);
    }
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        const std::size_t feed = piece.find('\n');
        const bool last = i + 1 == pieces.size();
        if (piece.empty() || piece.size() > 127) std::abort();
        if (feed != std::string::npos && feed + 1 != piece.size()) std::abort();
        if (!last && feed == std::string::npos && piece.size() != 127) std::abort();
        joined += piece;
    }
    if (joined != expected) std::abort();
    return 0;
}
