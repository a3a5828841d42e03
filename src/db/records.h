// The three record tables of the database block, their insertion and deletion primitives and
// the linear searches the dialogs use. Records are reached by index within their section and
// read through the byte accessors of bytes.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/operator.h"
#include "db/database.h"

namespace warden {

// affec_rec: one person with the key or pair of keys assigned to the person.
namespace affec_rec {
inline constexpr std::size_t size = 64;
inline constexpr std::size_t name = 0;          // 16: upper case, NUL-terminated
inline constexpr std::size_t key1_serial = 16;  // 6: most significant byte first
inline constexpr std::size_t key1_type = 22;    // 1: key type code
inline constexpr std::size_t key1_number = 24;  // 4: number carried by a type 0x73 key
inline constexpr std::size_t key2_serial = 28;
inline constexpr std::size_t key2_type = 34;
inline constexpr std::size_t key2_number = 36;
inline constexpr std::size_t date = 40;       // 4: day, month, 16-bit year
inline constexpr std::size_t matricule = 44;  // 8
inline constexpr std::size_t groupe = 52;     // 8
inline constexpr std::size_t name_width = 16;
inline constexpr std::size_t serial_width = 6;
inline constexpr std::size_t matricule_width = 8;
inline constexpr std::size_t groupe_width = 8;
}  // namespace affec_rec

// ser_rec: one lock.
namespace ser_rec {
inline constexpr std::size_t size = 64;
inline constexpr std::size_t number = 0;          // 4: bits 0..27 number, bits 28..31 model
inline constexpr std::size_t appellation = 4;     // 16: upper case, NUL-terminated, unique
inline constexpr std::size_t date = 20;           // 4: day, month, 16-bit year
inline constexpr std::size_t battery_date = 24;   // 4
inline constexpr std::size_t secteur = 28;        // 8
inline constexpr std::size_t code = 36;           // 6
inline constexpr std::size_t model = 42;          // 1: high nibble 0x10 = 80 keys, 0x20 = 320
inline constexpr std::size_t transfer = 43;       // 4: date of the last transfer, 0 = none
inline constexpr std::size_t client_family = 47;  // 1: key type of the non-PROG master couple
inline constexpr std::size_t appellation_width = 16;
inline constexpr std::size_t secteur_width = 8;
inline constexpr std::size_t code_width = 6;
}  // namespace ser_rec

// lien_rec: a person word and a lock word, each a 15-bit index with a flag in bit 15.
// flag_a alone: withdrawn authorization; both flags: master couple; none: active.
namespace lien_rec {
inline constexpr std::size_t size = 4;
inline constexpr std::size_t person = 0;
inline constexpr std::size_t lock = 2;
inline constexpr std::uint16_t flag = 0x8000;
inline constexpr std::uint16_t index_mask = 0x7FFF;
}  // namespace lien_rec

// Link indexes are 15 bits wide, and the original program counts links with 16 bits.
inline constexpr std::size_t max_records = 32768;
inline constexpr std::size_t max_links = 65535;

// Results of cher_lien beside the link index.
inline constexpr std::int32_t lien_flag_a = 0x10000;
inline constexpr std::int32_t lien_flag_b = 0x20000;

inline constexpr std::uint8_t type_prog = 0x70;

std::size_t nb_affec();
std::size_t nb_ser();
std::size_t nb_lien();

// Offsets in the block of a record, and its bytes.
inline std::size_t affec_offset(std::size_t i) {
    return i * affec_rec::size;
}
inline std::size_t ser_offset(std::size_t i) {
    return lg_file.lg_affec + i * ser_rec::size;
}
inline std::size_t lien_offset(std::size_t i) {
    return std::size_t{lg_file.lg_affec} + lg_file.lg_ser + i * lien_rec::size;
}
inline std::uint8_t* affec(std::size_t i) {
    return ptr + affec_offset(i);
}
inline std::uint8_t* ser(std::size_t i) {
    return ptr + ser_offset(i);
}
inline std::uint8_t* lien(std::size_t i) {
    return ptr + lien_offset(i);
}

// Inserts count bytes at an offset from ptr up to the end of the used data, growing the block
// when its slack runs out. The header lengths are left to the caller.
void insert_line(std::size_t at, const std::uint8_t* source, std::uint16_t count);

// Removes the person or lock record at that offset with every link naming it, and lowers the
// indexes above it in the other links; any other offset removes the one link there.
void delete_line(std::size_t record);

// An overlap-safe move of count bytes.
void _hmovemem(const std::uint8_t* source, std::uint8_t* destination, std::size_t count);

// Appending a record at the end of its section, with the length in the header. A person or lock
// beyond index 32 767, or a link beyond the 65 535th, cannot be linked or counted: it is refused
// with a message owned by the given window, and false is returned. The caller saves.
bool append_affec(Owner owner, const std::uint8_t* record);
bool append_ser(Owner owner, const std::uint8_t* record);
bool append_lien(Owner owner, std::uint16_t person_word, std::uint16_t lock_word);

// The link of a person and a lock: its index plus lien_flag_a and lien_flag_b; -1 when none.
std::int32_t cher_lien(std::uint16_t person, std::uint16_t lock);
// 1 when the lock can take one more active authorization; 0 after a capacity message.
int v_nb_lien(Owner owner, std::uint16_t lock);
// The first master link of the lock at or after start; -1 when none.
std::int32_t cher_maitre(std::uint16_t start, std::uint16_t lock);
// With a type: that type when a master couple of the lock has it as key 1 type. With 0: the key 1
// type of the first master couple that is not PROG. 0 when none.
std::uint8_t verf_maitre(std::uint8_t type, std::uint16_t lock);
std::int32_t cher_appel_ser(const char* appellation);
std::int32_t cher_nbr_ser(std::uint32_t value);
std::int32_t cher_affec_t(const char* name);
// The entry that stands for person `person` in the authorization image of lock `lock`: [0] key 1
// type code, [1..6] key 1 serial, [7] key 2 type code, [8..13] key 2 serial, [14] 0, [15] 0x0F
// when the number stored with key 1 is the lock's value, OR 0xF0 when key 2's is. 1; -1 (the
// entry all zero) when the person holds no active ordinary authorization on the lock; 0 when
// there is no such person.
inline constexpr std::size_t affec_entry_size = 16;
int affec_entry(std::uint16_t person, std::uint16_t lock,
                std::span<std::uint8_t, affec_entry_size> entry);

// probe: 6 serial bytes (most significant first), the type code, and the answer byte that
// receives '1' or '2' for the key of the person found.
std::int32_t cher_nbr_clef(std::uint8_t* probe);

}  // namespace warden
