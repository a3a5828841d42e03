/*
 * Reads a database or import file's header and cuts the file into person, lock and link sections
 * without changing program state. Every way the file falls short is recorded in DatabaseParse.
 * take_database then copies a parse's whole records into a block sized for them. convert_links and
 * drop_dangling_links work on that block afterwards: one packs links of the previous format, the
 * other removes links whose indexes point past the loaded persons or locks.
 */
#include "db/database_parse.h"

#include <algorithm>

#include "base/bytes.h"
#include "db/records.h"

namespace warden {

namespace {

// The sections follow the header back to back, each where the stated lengths put it; each keeps
// only the whole records the file holds there.
void cut_sections(DatabaseParse& parse, std::size_t file_size, std::size_t header_length) {
    const std::size_t header_read = std::min(file_size, header_length);
    const std::size_t available = file_size - header_read;
    const FileHeader& h = parse.header;
    std::size_t at = 0;
    // at advances by each stated length even when the file is shorter, so every section starts
    // where the header puts it. For example, a 117-byte file stating 128 bytes of persons gives
    // persons {17, 64}, one whole record out of 100 readable bytes. Locks then start at 100 with
    // nothing readable, and complete is false because at = 128 > 100.
    const auto whole = [&](std::uint32_t stated, std::size_t record, std::size_t reach) {
        const std::size_t from = std::min(at, available);
        const std::size_t readable = std::min<std::size_t>(stated, available - from);
        at += stated;
        std::size_t records = readable / record;
        if (records > reach) {
            parse.beyond_reach = true;
            records = reach;
        }
        return Section{header_read + from, static_cast<std::uint32_t>(records * record)};
    };
    parse.persons = whole(h.lg_affec, affec_rec::size, max_records);
    parse.locks = whole(h.lg_ser, ser_rec::size, max_records);
    parse.links = whole(h.lg_lien, parse.link_size, max_links);
    parse.lengths_whole = h.lg_affec % affec_rec::size == 0 && h.lg_ser % ser_rec::size == 0 &&
                          h.lg_lien % parse.link_size == 0;
    parse.complete = parse.header_whole && at <= available;
}

}  // namespace

DatabaseParse parse_database(std::span<const std::uint8_t> file) {
    DatabaseParse parse;
    parse.empty = file.empty();
    // A file shorter than the header keeps the default header, with the current magic and zero
    // lengths. It therefore yields empty sections and never counts as the previous format.
    parse.header_whole = file.size() >= header_size;
    if (parse.header_whole) {
        parse.header.magic = get_u32(file.data());
        parse.header.lg_affec = get_u32(file.data() + 4);
        parse.header.lg_ser = get_u32(file.data() + 8);
        parse.header.lg_lien = get_u32(file.data() + 12);
        parse.header.save_count = file[16];
    }
    parse.previous_format = parse.header.magic == magic_previous;
    parse.link_size = parse.previous_format ? previous_link_size : lien_rec::size;
    cut_sections(parse, file.size(), header_size);
    return parse;
}

DatabaseParse parse_import(std::span<const std::uint8_t> file) {
    DatabaseParse parse;
    parse.empty = file.empty();
    parse.header_whole = file.size() >= import_header_size;
    if (parse.header_whole) {
        // The import header has no magic or counter, so the defaults stay: current magic and a
        // save count of 0.
        parse.header.lg_affec = get_u32(file.data());
        parse.header.lg_ser = get_u32(file.data() + 4);
        parse.header.lg_lien = get_u32(file.data() + 8);
    }
    cut_sections(parse, file.size(), import_header_size);
    return parse;
}

void take_database(const DatabaseParse& parse, std::span<const std::uint8_t> file) {
    lg_file = parse.header;
    // The lengths come from the sections, not from the stated header, so a damaged file loads only
    // its whole records within reach.
    lg_file.lg_affec = parse.persons.length;
    lg_file.lg_ser = parse.locks.length;
    lg_file.lg_lien = parse.links.length;
    // The block gets block_slack spare bytes beyond the three sections.
    alloc_m(used_length() + block_slack);
    std::uint8_t* out = ptr;
    for (const Section& section : {parse.persons, parse.locks, parse.links})
        out = std::copy_n(file.data() + section.from, section.length, out);
}

void convert_links() {
    lg_file.magic = magic_current;
    const std::size_t links = lg_file.lg_lien / previous_link_size;
    std::uint8_t* base = ptr + lg_file.lg_affec + lg_file.lg_ser;
    for (std::size_t i = 0; i < links; ++i)
        std::copy(base + i * previous_link_size, base + i * previous_link_size + lien_rec::size,
                  base + i * lien_rec::size);
    lg_file.lg_lien = static_cast<std::uint32_t>(links * lien_rec::size);
}

void drop_dangling_links() {
    // i advances only when a link is kept, and nb_lien() is read again on each pass. The link that
    // follows a deleted one is therefore checked at the same index.
    for (std::size_t i = 0; i < nb_lien();) {
        const std::uint8_t* link = lien(i);
        if ((get_u16(link + lien_rec::person) & lien_rec::index_mask) >= nb_affec() ||
            (get_u16(link + lien_rec::lock) & lien_rec::index_mask) >= nb_ser()) {
            delete_line(lien_offset(i));
        } else {
            ++i;
        }
    }
}

}  // namespace warden
