// The password file over any content: it reads as a terminated text of at most 11 characters;
// a typed password that can be stored is the one read back at the next start, with whatever
// followed the 11 bytes kept; removing the password leaves the no-password marker.
// The first byte chooses the operation, the second gives the length of the typed text that
// follows; the rest is the file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include "db/password.h"
#include "scratch_dir.h"

namespace {

using namespace warden;

std::span<const std::uint8_t> file_part;

bool tail_kept() {
    std::FILE* f = std::fopen(password_name, "rb");
    if (!f) return false;
    std::uint8_t bytes[4096];
    const std::size_t n = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    if (file_part.size() <= password_file_size) return n == password_file_size;
    return n == file_part.size() && std::equal(file_part.begin() + password_file_size,
                                               file_part.end(), bytes + password_file_size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    warden::fuzz::enter_scratch_dir();
    if (size < 2 || size > 4000) return -1;
    const std::uint8_t operation = data[0];
    const std::size_t typed_length = std::min<std::size_t>(data[1], size - 2);
    const std::string_view typed(reinterpret_cast<const char*>(data + 2), typed_length);
    file_part = std::span<const std::uint8_t>(data + 2 + typed_length, size - 2 - typed_length);

    fuzz::put_file(password_name, file_part);
    if (!read_mot_passe() || mot_passe[11] != 0 || std::strlen(mot_passe) > 11) std::abort();
    password_set();
    password_matches(typed);

    if (operation % 2 == 0) {
        // A typed text is a C string: the dialogs never give a zero byte.
        const bool storable = password_storable(typed) && !typed.empty() &&
                              typed.find('\0') == std::string_view::npos;
        if (store_password(typed) != PasswordWrite::written) std::abort();
        if (!read_mot_passe()) std::abort();
        if (storable && !password_matches(typed.substr(0, password_max))) std::abort();
    } else {
        if (remove_password() != PasswordWrite::written || password_set()) std::abort();
        if (!read_mot_passe() || password_set()) std::abort();
    }
    if (!tail_kept()) std::abort();
    return 0;
}
