/*
 * Keeps the shared password. read_mot_passe reads the first 11 bytes of the password file into
 * mot_passe and decodes them. store_password and remove_password encode a text and rewrite those
 * 11 bytes through write_file_atomically, keeping whatever follows them. The spelling read at
 * start-up is remembered, so later writes reach that same file even when other case variants
 * exist. The encoding is chained: each byte after the first is XORed with a key made from the
 * encoded byte before it.
 */
#include "db/password.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/files.h"

namespace warden {

// Only 11 bytes are ever read into it, so byte 11 stays 0 and the decoded text is always
// terminated.
char mot_passe[12] = {};

namespace {

// The spelling start-up read; empty before that.
std::string read_spelling;

// The file start-up read while it is there; otherwise whichever spelling there is.
std::string spelling_of(const char* name) {
    const std::vector<std::string> found = spellings(name);
    // The start-up spelling wins only while it is still on disk. Otherwise the exact spelling
    // comes first, then the others in byte order.
    if (std::find(found.begin(), found.end(), read_spelling) != found.end()) return read_spelling;
    return found.empty() ? std::string(name) : found.front();
}

using Buffer = std::array<char, password_file_size + 1>;

// The key depends only on the encoded byte before it. Its high bit is always set, so a character
// below 0x80 never encodes to 0, while one at or above 0x80 can.
std::uint8_t key_of(char previous_encoded) {
    return static_cast<std::uint8_t>((static_cast<std::uint8_t>(previous_encoded) ^ 0x25) | 0x80);
}

Buffer encoded(std::string_view text) {
    Buffer buffer{};
    // At most 10 characters are copied, which leaves the last two bytes 0 for the encoder to stop
    // at.
    std::copy_n(text.begin(), std::min(text.size(), password_file_size - 1), buffer.begin());
    cod_chain(buffer.data());
    return buffer;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Only a regular file is the password file: a pipe or a device would never end a read.
File open_password_file(const std::string& spelled) {
    File file(std::fopen(spelled.c_str(), "r+b"));
    struct stat status {};
    // A file that cannot be examined or is not regular is closed and reported as absent.
    if (file && (::fstat(::fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode)))
        file.reset();
    return file;
}

// Puts the 11 bytes at the start of the file, keeping whatever follows them, through a new
// file renamed over the old one so that the password is never half written.
PasswordWrite write_password_file(const char* name, const Buffer& bytes) {
    const std::string spelled = spelling_of(name);
    std::vector<std::uint8_t> content;
    {
        File file = open_password_file(spelled);
        if (!file) return PasswordWrite::no_file;
        std::uint8_t chunk[256];
        while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get()))
            content.insert(content.end(), chunk, chunk + n);
        // After a read error nothing is written.
        if (std::ferror(file.get())) return PasswordWrite::failed;
    }
    // A file shorter than 11 bytes is padded with zeros so the whole field fits, and a longer one
    // keeps its tail.
    content.resize(std::max(content.size(), password_file_size));
    std::copy_n(bytes.begin(), password_file_size, content.begin());
    return write_file_atomically(spelled, {content}) ? PasswordWrite::written
                                                     : PasswordWrite::failed;
}

}  // namespace

void cod_chain(char* s) {
    s[0] = static_cast<char>(s[0] ^ 0xA5);
    // Encoding runs forward, because each key comes from the byte before, already encoded. The
    // loop stops at the first 0 of the plain text.
    for (std::size_t i = 1; s[i] != 0; ++i)
        s[i] = static_cast<char>(s[i] ^ key_of(s[i - 1]));
}

void decod_chain(char* s) {
    // The length is counted from s + 1, so the first byte belongs to the text even when it is 0.
    const std::size_t n = 1 + std::strlen(s + 1);
    // Decoding runs backward, because each key needs the previous byte still encoded. With three
    // bytes, byte 2 is decoded with encoded byte 1, then byte 1 with encoded byte 0, and byte 0
    // comes last.
    for (std::size_t i = n - 1; i >= 1; --i)
        s[i] = static_cast<char>(s[i] ^ key_of(s[i - 1]));
    s[0] = static_cast<char>(s[0] ^ 0xA5);
}

bool read_mot_passe() {
    std::fill(std::begin(mot_passe), std::end(mot_passe), 0);
    read_spelling.clear();
    const std::string spelled = existing_spelling(password_name);
    File file = open_password_file(spelled);
    if (!file) return false;
    read_spelling = spelled;
    // A file shorter than 11 bytes leaves the rest zero from the fill above.
    std::fread(mot_passe, 1, password_file_size, file.get());
    decod_chain(mot_passe);
    return true;
}

std::string password_file_spelling() {
    return spelling_of(password_name);
}

std::vector<std::string> unused_password_spellings() {
    std::vector<std::string> others = spellings(password_name);
    std::erase(others, password_file_spelling());
    return others;
}

bool password_set() {
    return std::strlen(mot_passe) != no_password_marker.size();
}

bool password_matches(std::string_view typed) {
    // An empty entry never matches, even when the stored text is empty.
    return !typed.empty() && typed == std::string_view(mot_passe);
}

bool password_storable(std::string_view typed) {
    const Buffer bytes = encoded(typed);
    const std::size_t length = std::min(typed.size(), password_max);
    // Only the bytes of the text as it would be stored, cut to password_max, are searched for a 0.
    return std::find(bytes.begin(), bytes.begin() + length, 0) == bytes.begin() + length;
}

PasswordWrite store_password(std::string_view typed) {
    // spelling_of turns this name into the start-up spelling while that spelling exists, so the
    // same file is written.
    return write_password_file(password_new_name, encoded(typed.substr(0, password_max)));
}

PasswordWrite remove_password() {
    const PasswordWrite result = write_password_file(password_name, encoded(no_password_marker));
    if (result == PasswordWrite::written) {
        // Clearing first leaves no older byte after the 10-character marker.
        std::fill(std::begin(mot_passe), std::end(mot_passe), 0);
        std::copy(no_password_marker.begin(), no_password_marker.end(), mot_passe);
    }
    return result;
}

}  // namespace warden
