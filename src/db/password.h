// The access password shared by all operators, kept lightly encoded in the 11-byte file
// "Warden2b.mps" of the working directory. The installation provides the file; the program
// never creates it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace warden {

// The same file: names are compared without regard to case. A disk that tells case apart may
// hold several spellings: the one start-up read is the one every change writes.
inline constexpr const char* password_name = "Warden2b.mps";      // start-up and removal
inline constexpr const char* password_new_name = "warden2b.mps";  // storing a new password
inline constexpr std::size_t password_file_size = 11;
// The fields give at most this many characters.
inline constexpr std::size_t password_max = 9;

// Ten characters, one more than can be typed: no typed password equals it. A file holding its
// encoding means that no password is set. Installations taken over may hold another program's
// marker: any stored text of that length can only be a marker, and means no password either.
inline constexpr std::string_view no_password_marker = "SANS_PASSE";

// The stored password as read at start-up, decoded; the last byte is always 0.
extern char mot_passe[12];

// Encodes a NUL-terminated text in place; the terminator stays 0.
void cod_chain(char* s);
// Decodes in place. The first byte always belongs to the text, so that a password beginning
// with the character 0xA5 (whose first encoded byte is 0) decodes back to itself.
void decod_chain(char* s);

// Start-up: reads the file into mot_passe and decodes it. False when the file cannot be opened
// for reading and writing. The spelling it was read under is the one changes write.
bool read_mot_passe();
// The spelling of the password file that is read and written.
std::string password_file_spelling();
// The other spellings of the password file in the working directory, which are not used.
std::vector<std::string> unused_password_spellings();
// True unless mot_passe holds a no-password marker.
bool password_set();
// True when the typed text opens the gate: not empty and equal to mot_passe, case included.
bool password_matches(std::string_view typed);
// False when the encoding of the text would hold a zero byte (some characters at or above 0x80):
// the stored value would end there and the password could never be matched.
bool password_storable(std::string_view typed);

enum class PasswordWrite { written, no_file, failed };

// Stores the encoding of the typed text (at most password_max characters) in the file. It
// applies from the next start; mot_passe is left as it is.
PasswordWrite store_password(std::string_view typed);
// Stores the no-password marker and sets mot_passe to it.
PasswordWrite remove_password();

}  // namespace warden
