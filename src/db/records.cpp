/*
 * Keeps the database block's three sections (persons, then locks, then 4-byte links) back to back
 * from ptr, with their byte lengths in lg_file. Inserts and deletes shift the bytes that follow
 * with insert_line and _hmovemem, and the header length is changed by the caller of the move.
 * Deleting a person or lock first drops the links naming it and lowers the higher indexes, so the
 * remaining links still name the same records. Link lookups read the per-person and per-lock
 * groups from liens_affec and liens_ser, and changes to the links section are followed by
 * links_changed(). The name, number and key searches are linear scans that return an index or -1.
 */
#include "db/records.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "db/link_index.h"

namespace warden {

namespace {

// The 15-bit index of a link's person word, with the flag bit masked off; lock_of does the same
// for the lock word.
std::uint16_t person_of(const std::uint8_t* link) {
    return get_u16(link + lien_rec::person) & lien_rec::index_mask;
}

std::uint16_t lock_of(const std::uint8_t* link) {
    return get_u16(link + lien_rec::lock) & lien_rec::index_mask;
}

// Removes every link whose field at `field` names `index` and lowers the higher indexes of that
// field, keeping the flags: one pass that compacts the links section in place.
void renumber_links(std::size_t field, std::uint16_t index) {
    std::uint8_t* links = lien(0);
    const std::size_t count = nb_lien();
    // kept counts the links written back so far; out never passes link, so a forward copy never
    // overwrites a link not yet read.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* link = links + i * lien_rec::size;
        const std::uint16_t word = get_u16(link + field);
        const std::uint16_t named = word & lien_rec::index_mask;
        if (named == index) continue;
        std::uint8_t* out = links + kept * lien_rec::size;
        if (out != link) std::memcpy(out, link, lien_rec::size);
        // Subtracting 1 from the whole word keeps bit 15, since the index part is at least 1 here:
        // 0x8005 (flagged, index 5) with index 3 removed becomes 0x8004.
        if (named > index) put_u16(out + field, static_cast<std::uint16_t>(word - 1));
        ++kept;
    }
    // The header shrinks to the kept links; the compacted links start where they did.
    lg_file.lg_lien = static_cast<std::uint32_t>(kept * lien_rec::size);
    links_changed();
}

// Closes the gap of `size` bytes at `at`, the used length being already reduced.
void remove_bytes(std::size_t at, std::size_t size) {
    // The header length is already reduced, so used_length() - at is the count of bytes after the
    // gap: removing 64 bytes at 64 from 264 leaves 200 used, and the 136 bytes from 128 move down
    // to 64.
    _hmovemem(ptr + at + size, ptr + at, used_length() - at);
}

// Shows the message and returns false, so an append can return the refusal directly.
template <std::size_t N>
bool refuse(Owner owner, const cp1252::Text<N>& text) {
    Message(owner, text, tpl_info);
    return false;
}

}  // namespace

std::size_t nb_affec() {
    return lg_file.lg_affec / affec_rec::size;
}
std::size_t nb_ser() {
    return lg_file.lg_ser / ser_rec::size;
}
std::size_t nb_lien() {
    return lg_file.lg_lien / lien_rec::size;
}

// Source comes first, unlike memmove; a zero count does nothing.
void _hmovemem(const std::uint8_t* source, std::uint8_t* destination, std::size_t count) {
    if (count) std::memmove(destination, source, count);
}

// Must run before the caller raises the header length: used_length() has to be the length without
// the new bytes.
void insert_line(std::size_t at, const std::uint8_t* source, std::uint16_t count) {
    const std::size_t used = used_length();
    // Grows the block when the data plus count plus 5 spare bytes would pass size_mem, asking
    // alloc_m for used plus the larger of block_slack and count + 5.
    if (used + count + 5 > size_mem) alloc_m(used + std::max<std::size_t>(block_slack, count + 5));
    // Opens the gap by moving the tail up before copying into it.
    _hmovemem(ptr + at, ptr + at + count, used - at);
    std::memcpy(ptr + at, source, count);
}

// record is a byte offset in the block; the section it falls in decides what is removed.
void delete_line(std::size_t record) {
    if (record < lg_file.lg_affec) {
        // Rounds down to the start of the record: offset 130 gives 128, person 2.
        const std::size_t at = record / affec_rec::size * affec_rec::size;
        // The links go first, while lg_affec still holds the old section lengths that the link
        // offsets depend on.
        renumber_links(lien_rec::person, static_cast<std::uint16_t>(at / affec_rec::size));
        lg_file.lg_affec -= affec_rec::size;
        remove_bytes(at, affec_rec::size);
    } else if (record < std::size_t{lg_file.lg_affec} + lg_file.lg_ser) {
        // The index within the locks: with lg_affec 640, offset 700 gives (700 - 640) / 64 = lock
        // 0.
        const std::size_t index = (record - lg_file.lg_affec) / ser_rec::size;
        renumber_links(lien_rec::lock, static_cast<std::uint16_t>(index));
        lg_file.lg_ser -= ser_rec::size;
        remove_bytes(ser_offset(index), ser_rec::size);
    } else if (record < used_length()) {
        const std::size_t index = (record - lien_offset(0)) / lien_rec::size;
        lg_file.lg_lien -= lien_rec::size;
        remove_bytes(lien_offset(index), lien_rec::size);
        links_changed();
    }
}

bool append_affec(Owner owner, const std::uint8_t* record) {
    if (nb_affec() >= max_records)
        return refuse(owner, " Capacité maximale atteinte : 32 768 personnes "_cp);
    // Persons end at lg_affec, so the new one goes there and the locks and links move up; lock
    // indexes stay as they are because they count within their own section.
    insert_line(lg_file.lg_affec, record, affec_rec::size);
    lg_file.lg_affec += affec_rec::size;
    return true;
}

bool append_ser(Owner owner, const std::uint8_t* record) {
    if (nb_ser() >= max_records)
        return refuse(owner, " Capacité maximale atteinte : 32 768 serrures "_cp);
    insert_line(std::size_t{lg_file.lg_affec} + lg_file.lg_ser, record, ser_rec::size);
    lg_file.lg_ser += ser_rec::size;
    return true;
}

bool append_lien(Owner owner, std::uint16_t person_word, std::uint16_t lock_word) {
    if (nb_lien() >= max_links)
        return refuse(owner, " Capacité maximale atteinte : 65 535 habilitations "_cp);
    std::uint8_t link[lien_rec::size];
    put_u16(link + lien_rec::person, person_word);
    put_u16(link + lien_rec::lock, lock_word);
    // Links are the last section, so a new link goes at the end of the used data.
    insert_line(used_length(), link, lien_rec::size);
    lg_file.lg_lien += lien_rec::size;
    links_changed();
    return true;
}

std::int32_t cher_lien(std::uint16_t person, std::uint16_t lock) {
    // The shorter of the two groups holds the pair's links too, in the same order.
    const std::span<const std::uint32_t> of_person = liens_affec(person);
    const std::span<const std::uint32_t> of_lock = liens_ser(lock);
    // Scans the shorter group: a person with 3 links and a lock with 300 takes 3 steps.
    const bool by_person = of_person.size() <= of_lock.size();
    for (const std::uint32_t i : by_person ? of_person : of_lock) {
        const std::uint8_t* link = lien(i);
        // Only the other side's index is compared, with its flag masked, so a flagged link of the
        // pair is found too.
        if ((by_person ? lock_of(link) != lock : person_of(link) != person)) continue;
        std::int32_t result = static_cast<std::int32_t>(i);
        // Link 5 with its person word flagged gives 0x10005.
        if (get_u16(link + lien_rec::person) & lien_rec::flag) result |= lien_flag_a;
        if (get_u16(link + lien_rec::lock) & lien_rec::flag) result |= lien_flag_b;
        return result;
    }
    return -1;
}

int v_nb_lien(Owner owner, std::uint16_t lock) {
    if (nb_lien() == 0) return 1;
    std::size_t active = 0;
    for (const std::uint32_t i : liens_ser(lock)) {
        const std::uint8_t* link = lien(i);
        // The lock word must equal the bare index and the person word must have no flag, so only
        // links with neither flag count as active.
        if (get_u16(link + lien_rec::lock) == lock &&
            (get_u16(link + lien_rec::person) & lien_rec::flag) == 0)
            ++active;
    }
    // A model byte with high nibble 0x10 allows 80 links, so 79 active ones still leave room for
    // one more.
    if (lock < nb_ser() && (ser(lock)[ser_rec::model] & 0xF0) == 0x10) {
        if (active <= 79) return 1;
        refuse(owner,
               " Depassement de capacité \r\n Option 80 Habilitations pour cette serrure "_cp);
        return 0;
    }
    if (active <= 359) return 1;
    refuse(owner, " Depassement de capacité \r\n 360 Habilitations pour cette serrure "_cp);
    return 0;
}

std::int32_t cher_maitre(std::uint16_t start, std::uint16_t lock) {
    const std::uint16_t master_word = lock | lien_rec::flag;
    for (const std::uint32_t i : liens_ser(lock))
        if (i >= start && get_u16(lien(i) + lien_rec::lock) == master_word)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::uint8_t verf_maitre(std::uint8_t type, std::uint16_t lock) {
    const std::uint16_t master_word = lock | lien_rec::flag;
    for (const std::uint32_t i : liens_ser(lock)) {
        if (get_u16(lien(i) + lien_rec::lock) != master_word) continue;
        const std::uint16_t person = person_of(lien(i));
        // A master link whose person index is past the persons table is skipped.
        if (person >= nb_affec()) continue;
        const std::uint8_t key1 = affec(person)[affec_rec::key1_type];
        if (type != 0 ? key1 == type : key1 != type_prog) return key1;
    }
    return 0;
}

int affec_entry(std::uint16_t person, std::uint16_t lock,
                std::span<std::uint8_t, affec_entry_size> entry) {
    if (person >= nb_affec()) return 0;
    // The entry is cleared only after the person check: a 0 result leaves it untouched, while -1
    // leaves it all zero.
    std::fill(entry.begin(), entry.end(), std::uint8_t{0});
    if (lock >= nb_ser()) return -1;
    const std::int32_t link = cher_lien(person, lock);
    // A flagged link (withdrawn or master couple) counts as no ordinary authorization.
    if (link < 0 || (link & (lien_flag_a | lien_flag_b))) return -1;
    const std::uint8_t* r = affec(person);
    const std::uint32_t lock_value = get_u32(ser(lock) + ser_rec::number);
    entry[0] = r[affec_rec::key1_type];
    std::memcpy(&entry[1], r + affec_rec::key1_serial, affec_rec::serial_width);
    entry[7] = r[affec_rec::key2_type];
    std::memcpy(&entry[8], r + affec_rec::key2_serial, affec_rec::serial_width);
    // Both keys can match, giving 0xFF.
    if (get_u32(r + affec_rec::key1_number) == lock_value) entry[15] |= 0x0F;
    if (get_u32(r + affec_rec::key2_number) == lock_value) entry[15] |= 0xF0;
    return 1;
}

namespace {

// Compares the whole text with the fixed-width field as field_text reads it, and returns the first
// matching index.
std::int32_t find_text(std::size_t count, std::uint8_t* (*record)(std::size_t), std::size_t field,
                       std::size_t width, const char* text) {
    const std::string_view wanted(text);
    for (std::size_t i = 0; i < count; ++i)
        if (field_text(record(i) + field, width) == wanted) return static_cast<std::int32_t>(i);
    return -1;
}

}  // namespace

std::int32_t cher_appel_ser(const char* appellation) {
    return find_text(nb_ser(), ser, ser_rec::appellation, ser_rec::appellation_width, appellation);
}

std::int32_t cher_affec_t(const char* name) {
    return find_text(nb_affec(), affec, affec_rec::name, affec_rec::name_width, name);
}

// Compares all 32 bits, model nibble included.
std::int32_t cher_nbr_ser(std::uint32_t value) {
    for (std::size_t i = 0; i < nb_ser(); ++i)
        if (get_u32(ser(i) + ser_rec::number) == value) return static_cast<std::int32_t>(i);
    return -1;
}

// Key 1 is tested before key 2 for each person; probe must hold at least 8 bytes, since byte 7
// receives the answer.
std::int32_t cher_nbr_clef(std::uint8_t* probe) {
    for (std::size_t i = 0; i < nb_affec(); ++i) {
        const std::uint8_t* person = affec(i);
        if (std::memcmp(person + affec_rec::key1_serial, probe, affec_rec::serial_width) == 0) {
            probe[7] = '1';
            return static_cast<std::int32_t>(i);
        }
        if (std::memcmp(person + affec_rec::key2_serial, probe, affec_rec::serial_width) == 0) {
            probe[7] = '2';
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

}  // namespace warden
