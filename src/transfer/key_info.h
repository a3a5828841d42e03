// What the key dialogs show of a key on the reader: who and what the key is, and which banks of
// a history key hold a lock's data.
#pragma once

#include <string>
#include <vector>

namespace warden {

// Texts of the identification dialog, code page 1252.
struct KeyIdentity {
    std::string serial;       // "N° Clef :"
    std::string family;       // "Famille :"
    std::string type;         // "Type :"
    std::string affectation;  // the holder, or the lock of an INIT or 320-key key
    std::string etat;         // the state of an INIT key; empty for other keys
};

// The key that lec_ident has just read (code_clef, and ram for a family 0x09 key).
KeyIdentity identify_key();

struct BankLine {
    int bank;  // 0..3
    std::string text;
};

// The banks of the history key on the reader holding a lock's data, in bank order.
std::vector<BankLine> history_banks();

}  // namespace warden
