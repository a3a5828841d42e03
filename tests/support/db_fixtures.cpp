/*
 * Builds database content byte by byte for tests. The record makers return zero-filled records of
 * the record size with fields written at their offsets. build_database resets the database in
 * memory and appends these records. file_bytes lays out a file's fixed header before a given body.
 */
#include "db_fixtures.h"

#include <algorithm>

#include "base/bytes.h"
#include "db/database.h"
#include "db/records.h"

namespace warden::test {

std::vector<std::uint8_t> person_record(const std::string& name, std::uint64_t serial,
                                        std::uint8_t type) {
    std::vector<std::uint8_t> r(affec_rec::size, 0);
    put_field_text(r.data() + affec_rec::name, affec_rec::name_width, name);
    // The 6-byte serial is written high byte first: 0x000010000001 gives 00 00 10 00 00 01, the
    // same in both key fields.
    for (std::size_t k = 0; k < 6; ++k) {
        const auto byte = static_cast<std::uint8_t>(serial >> (8 * (5 - k)));
        r[affec_rec::key1_serial + k] = byte;
        r[affec_rec::key2_serial + k] = byte;
    }
    r[affec_rec::key1_type] = type;
    r[affec_rec::key2_type] = type;
    return r;
}

std::vector<std::uint8_t> lock_record(std::uint32_t number, const std::string& appellation,
                                      std::uint8_t model_byte) {
    std::vector<std::uint8_t> r(ser_rec::size, 0);
    put_u32(r.data() + ser_rec::number, number);
    put_field_text(r.data() + ser_rec::appellation, ser_rec::appellation_width, appellation);
    r[ser_rec::model] = model_byte;
    return r;
}

void build_database(const std::vector<std::vector<std::uint8_t>>& persons,
                    const std::vector<std::vector<std::uint8_t>>& locks,
                    const std::vector<std::pair<std::uint16_t, std::uint16_t>>& links) {
    reset_database();
    alloc_m(block_slack);
    for (const auto& p : persons)
        append_affec(nullptr, p.data());
    for (const auto& l : locks)
        append_ser(nullptr, l.data());
    // Links are appended last, after every person and lock, each in the order given.
    for (const auto& [person, lock] : links)
        append_lien(nullptr, person, lock);
}

std::vector<std::uint8_t> file_bytes(std::uint32_t magic, std::uint32_t lg_affec,
                                     std::uint32_t lg_ser, std::uint32_t lg_lien,
                                     std::uint8_t save_count,
                                     const std::vector<std::uint8_t>& body) {
    // The magic goes at offset 0, the three lengths at 4, 8 and 12, and the save count at 16. Any
    // header bytes after that stay zero, and the body starts at header_size.
    std::vector<std::uint8_t> out(header_size + body.size());
    put_u32(out.data(), magic);
    put_u32(out.data() + 4, lg_affec);
    put_u32(out.data() + 8, lg_ser);
    put_u32(out.data() + 12, lg_lien);
    out[16] = save_count;
    std::copy(body.begin(), body.end(), out.begin() + header_size);
    return out;
}

}  // namespace warden::test
