/*
 * Builds the texts that describe the key on the reader from code_clef, and lists the banks of a
 * history key with the lock each one names. identify_key takes the type from the family byte, or,
 * for family 0x09, from verf_polyn. Holders are found by serial through cher_nbr_clef, and locks
 * by number through cher_nbr_ser.
 */
#include "transfer/key_info.h"

#include <cstdio>
#include <cstring>

#include "base/bytes.h"
#include "base/key_names.h"
#include "db/records.h"
#include "keylink/key_memory.h"

namespace warden {

namespace {

constexpr std::uint8_t family_memory = 0x09;
constexpr std::uint8_t type_init = 0x74;
constexpr std::uint8_t type_320 = 0x78;
constexpr std::uint8_t holder_flag = 0x80;
constexpr std::size_t init_state = 32;  // byte of an INIT key's memory: 0xFF while valid

constexpr int bank_size = 2048;
constexpr int bank_number_offset = 2038;
constexpr std::uint32_t bank_marker = 0x5AA5AA55;

// The serial is printed most significant byte first: code_clef bytes 7 down to 2.
std::string serial_text() {
    char text[16];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", code_clef[7], code_clef[6],
                  code_clef[5], code_clef[4], code_clef[3], code_clef[2]);
    return text;
}

// The lookup probe carries only the six serial bytes; bytes 6 and 7 stay 0.
std::string holder_text(const std::string& serial_key) {
    std::uint8_t probe[8] = {};
    std::memcpy(probe, serial_key.data(), 6);
    const std::int32_t person = cher_nbr_clef(probe);
    if (person < 0) return "Affectation : Pas d'affectation ";
    char text[48];
    const std::string name(field_text(affec(person) + affec_rec::name, affec_rec::name_width));
    std::snprintf(text, sizeof text, "Affectation :  %-16s ", name.c_str());
    return text;
}

}  // namespace

KeyIdentity identify_key() {
    KeyIdentity id;
    id.serial = serial_text();
    const std::uint8_t family = code_clef[0];
    char text[32];
    std::snprintf(text, sizeof text, "%02X ", family);
    id.family = text;

    std::uint8_t type = family;
    if (family == family_memory) {
        type = static_cast<std::uint8_t>(verf_polyn());
        type_clef_f(id.type, type, holder_flag);
    } else {
        type_clef_f(id.type, type, 0);
    }
    // Code_clef bytes 9 to 12 are shown, masked with lock_number_mask, only for holder keys.
    const std::uint32_t number = get_u32(code_clef + 9);
    if (type == type_titul) {
        std::snprintf(text, sizeof text, " N\xB0= %u ", number & lock_number_mask);
        id.type += text;
    }

    std::string serial_key;
    for (int k = 7; k >= 2; --k)
        serial_key += static_cast<char>(code_clef[k]);
    // An INIT key gets no holder lookup. INIT and 320 keys instead show the lock named by their
    // number, and for a 320 key this replaces the holder text.
    if (type != type_init) id.affectation = holder_text(serial_key);
    if (type == type_init || type == type_320) {
        std::string lock;
        print_type_ser(lock, number);
        id.affectation = "Affectation : " + lock;
    }
    // Ram byte 32 is the INIT key's state: 0xFF means valid, and any other value means
    // devalidated.
    if (type == type_init)
        id.etat = ram[init_state] == 0xFF ? "Etat :  Initialisation valide"
                                          : "Etat :  Initialisation devalid\xE9"
                                            "e";
    return id;
}

std::vector<BankLine> history_banks() {
    std::vector<BankLine> banks;
    // The four banks lie 2048 bytes apart, with the lock number at 2038 in each. A bank whose
    // number read does not return 2 is skipped, and so is one of a lock numbered 10 or more whose
    // code_verf lacks the marker.
    for (int b = 0; b < 4; ++b) {
        if (lec_nbr_ser(b * bank_size, bank_number_offset) != 2) continue;
        if (nbr_ser >= 10 && get_u32(code_verf) != bank_marker) continue;
        const std::int32_t lock = cher_nbr_ser(nbr_ser);
        std::string text;
        // A lock missing from the records is shown by type and number; a known lock is shown by
        // its appellation.
        if (lock < 0) {
            print_type_ser(text, nbr_ser);
        } else {
            text = "Serrure N\xB0: ";
            text += field_text(ser(lock) + ser_rec::appellation, ser_rec::appellation_width);
        }
        banks.push_back({b, text});
    }
    return banks;
}

}  // namespace warden
