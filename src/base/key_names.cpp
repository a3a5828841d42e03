/*
 * Turns key type codes and 32-bit lock values into the fixed-width name columns that lines are
 * built from, appending to the caller's code page 1252 line. A code without a name of its own
 * falls back to its hexadecimal value, so the column width stays the same.
 */
#include "base/key_names.h"

#include "base/text_columns.h"

namespace warden {

namespace {

// True when bit 7 of the holder flag is set: 0x80 and 0xC3 give true, 0x7F gives false.
bool holder_key(std::uint8_t holder) {
    return (holder & 0x80) != 0;
}

}  // namespace

void type_clef_f(std::string& text, std::uint8_t code, std::uint8_t holder) {
    switch (code) {
        case 0x00:
        case 0xFF:
            text += "????     ";
            return;
        case 0x01:
            text += "ACCES    ";
            return;
        case 0x0A:
            text += "HIST 16  ";
            return;
        case 0x0C:
            text += "HIST 64  ";
            return;
        case 0x70:
            text += "PROG     ";
            return;
        case 0x71:
            text += "TOUT     ";
            return;
        case 0x72:
            text += "RIEN     ";
            return;
        case 0x73:
            text += holder_key(holder) ? "TITUL    " : "ACCES(T) ";
            return;
        case 0x74:
            text += "INIT     ";
            return;
        case 0x78:
            text += "320clef  ";
            return;
        case 0x7F:
            text += "ACCES+   ";
            return;
        // Codes 0x00 and 0xFF share the unknown name above; any other unnamed code becomes "Type "
        // plus two hex digits plus two blanks, so 0x05 gives "Type 05  ".
        default:
            text += "Type ";
            append_hex(text, code);
            text += "  ";
    }
}

void type_clef_nbr(std::string& text, std::uint8_t code, std::uint8_t holder) {
    switch (code) {
        case 0x00:
            text += " ???";
            return;
        case 0x70:
            text += " Prg";
            return;
        case 0x73:
            text += holder_key(holder) ? " Tit" : " Ati";
            return;
        default:
            text += " A";
            append_hex(text, code);
    }
}

void print_type_ser(std::string& text, std::uint32_t lock_value) {
    static constexpr const char* names[] = {"Warden   ", "Wdn_lx   ", "Warden2  ", "Wdn_lx2  "};
    append_decimal_right(text, lock_value & lock_number_mask, 8);
    text += ' ';
    // A lock value whose top four bits are 4 or more gets only the number column: 0x4000002A
    // appends "      42 " and no name.
    if (lock_model(lock_value) < 4) text += names[lock_model(lock_value)];
}

}  // namespace warden
