// The names of key types and lock models that every list, listing and history line shows.
#pragma once

#include <cstdint>
#include <string>

namespace warden {

// Key type codes with a name of their own (the family 0x09 kinds are 0x70 plus the kind byte).
inline constexpr std::uint8_t type_acces = 0x01;
inline constexpr std::uint8_t type_hist16 = 0x0A;
inline constexpr std::uint8_t type_hist64 = 0x0C;
inline constexpr std::uint8_t type_titul = 0x73;  // its holder flag tells "TITUL" from "ACCES(T)"

// Appends the long name of a key type, always 9 characters ("ACCES    ", "Type 9C  " ...).
// Bit 7 of the holder flag matters only for type 0x73.
void type_clef_f(std::string& text, std::uint8_t code, std::uint8_t holder);

// Appends the short name of a key type, always 4 characters beginning with a blank (" Prg",
// " A01" ...).
void type_clef_nbr(std::string& text, std::uint8_t code, std::uint8_t holder);

// Appends the lock's number (bits 0..27) right-aligned in 8 columns and a blank, then the
// 9-character name of its model (bits 28..31), nothing for a model without a name.
void print_type_ser(std::string& text, std::uint32_t lock_value);

// Bits 28..31 of a lock value: 0 "Warden", 1 "Wdn_lx", 2 "Warden2", 3 "Wdn_lx2".
inline unsigned lock_model(std::uint32_t lock_value) {
    return lock_value >> 28;
}
inline constexpr std::uint32_t lock_number_mask = 0x0FFFFFFF;

// Models 2 and 3 carry the 80/320-key option and keep the date of their last transfer.
inline bool model_has_option(std::uint32_t lock_value) {
    return lock_model(lock_value) == 2 || lock_model(lock_value) == 3;
}

}  // namespace warden
