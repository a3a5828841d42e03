/*
 * Checks how parse_database and parse_import turn a file's bytes into header fields, flags and
 * three sections of whole records. It also checks how take_database, convert_links and
 * drop_dangling_links then act on the global database. Table cases build files with file_bytes or
 * old_file and compare every flag and every section's start and length through expect_parse.
 * Sections of a current file start at 17 and its links are 4 bytes. Previous-format links are 16
 * bytes, and the older import header is 12 bytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/bytes.h"
#include "db/database.h"
#include "db/database_parse.h"
#include "db/records.h"
#include "db_fixtures.h"

namespace warden::test {
namespace {

// Neighbouring bytes always differ (3, 10, 17, … wrapping at 256), so a copy taken from the wrong
// offset fails a byte comparison.
std::vector<std::uint8_t> body_of(std::size_t size) {
    std::vector<std::uint8_t> body(size);
    for (std::size_t i = 0; i < size; ++i)
        body[i] = static_cast<std::uint8_t>(3 + i * 7);
    return body;
}

// What the parse says of a file: its flags and the whole records of each section, as
// {from, length} pairs.
struct Expected {
    // The case tables fill these by position; damaged and as_is are checked against the derived
    // damaged() and loads_as_is(), not stored fields.
    bool empty, header_whole, previous_format, lengths_whole, complete, damaged, as_is;
    Section persons, locks, links;
};

void expect_parse(const DatabaseParse& got, const Expected& want) {
    EXPECT_EQ(got.empty, want.empty);
    EXPECT_EQ(got.header_whole, want.header_whole);
    EXPECT_EQ(got.previous_format, want.previous_format);
    EXPECT_EQ(got.lengths_whole, want.lengths_whole);
    EXPECT_EQ(got.complete, want.complete);
    EXPECT_EQ(got.damaged(), want.damaged);
    EXPECT_EQ(got.loads_as_is(), want.as_is);
    // Sections match on start and length only; the streamed text shows the actual pair on a
    // mismatch.
    const auto same = [](const Section& a, const Section& b) {
        return a.from == b.from && a.length == b.length;
    };
    EXPECT_TRUE(same(got.persons, want.persons))
        << "persons " << got.persons.from << "+" << got.persons.length;
    EXPECT_TRUE(same(got.locks, want.locks))
        << "locks " << got.locks.from << "+" << got.locks.length;
    EXPECT_TRUE(same(got.links, want.links))
        << "links " << got.links.from << "+" << got.links.length;
}

TEST(DatabaseParse, SaysWhatTheFileHoldsAndWhatIsWrongWithIt) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        Expected want;
    };
    // A current header cut to 10 bytes, shorter than the 17 a header needs.
    auto header_cut = file_bytes(magic_current, 64, 0, 0, 1, body_of(64));
    header_cut.resize(10);
    // Traced: an empty file is neither damaged nor complete. In "short in the locks", 228 body
    // bytes leave 100 for the locks, trimmed to one 64-byte record at 145, and the links start at
    // the file's end, 17+228=245. In "lengths not whole records", 100 person bytes trim to 64, yet
    // the locks still start at 17+100=117, and 6 link bytes trim to one link.
    const Case cases[] = {
        {"no byte at all", {}, {true, false, false, true, false, false, false, {}, {}, {}}},
        {"whole",
         file_bytes(magic_current, 128, 64, 8, 1, body_of(200)),
         {false, true, false, true, true, false, true, {17, 128}, {145, 64}, {209, 8}}},
        {"bytes after the sections are not read",
         file_bytes(magic_current, 64, 0, 0, 1, body_of(70)),
         {false, true, false, true, true, false, true, {17, 64}, {81, 0}, {81, 0}}},
        {"short in the links",
         file_bytes(magic_current, 128, 64, 16, 1, body_of(198)),
         {false, true, false, true, false, true, false, {17, 128}, {145, 64}, {209, 4}}},
        {"short in the locks",
         file_bytes(magic_current, 128, 128, 8, 1, body_of(228)),
         {false, true, false, true, false, true, false, {17, 128}, {145, 64}, {245, 0}}},
        {"lengths not whole records",
         file_bytes(magic_current, 100, 64, 6, 1, body_of(170)),
         {false, true, false, false, true, true, false, {17, 64}, {117, 64}, {181, 4}}},
        {"lengths far beyond the file",
         file_bytes(magic_current, 0xFFFFFFC0, 0xFFFFFFC0, 0xFFFFFFFC, 1, body_of(70)),
         {false, true, false, true, false, true, false, {17, 64}, {87, 0}, {87, 0}}},
        {"not even a header",
         header_cut,
         {false, false, false, true, false, true, false, {10, 0}, {10, 0}, {10, 0}}},
        {"previous format",
         file_bytes(magic_previous, 64, 0, 32, 1, body_of(96)),
         {false, true, true, true, true, false, false, {17, 64}, {81, 0}, {81, 32}}},
        {"previous format cut inside a link",
         file_bytes(magic_previous, 0, 0, 20, 1, body_of(20)),
         {false, true, true, false, true, true, false, {17, 0}, {17, 0}, {17, 16}}},
        {"unknown magic is the current format",
         file_bytes(0x12345678, 64, 0, 4, 1, body_of(68)),
         {false, true, false, true, true, false, true, {17, 64}, {81, 0}, {81, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_parse(parse_database(c.file), c.want);
    }
}

// Only what a link can name is taken: 32 768 persons and as many locks, 65 535 links.
TEST(DatabaseParse, RecordsBeyondTheReachOfALinkAreDamage) {
    // Every stated byte is present, so only the reach limit can make this parse damaged.
    const std::size_t persons = max_records + 2, locks = max_records, links = max_links + 1;
    const std::size_t body = (persons + locks) * 64 + links * 4;
    const DatabaseParse parse = parse_database(
        file_bytes(magic_current, static_cast<std::uint32_t>(persons * 64),
                   static_cast<std::uint32_t>(locks * 64), static_cast<std::uint32_t>(links * 4), 1,
                   std::vector<std::uint8_t>(body)));
    EXPECT_TRUE(parse.beyond_reach);
    EXPECT_TRUE(parse.damaged());
    EXPECT_FALSE(parse.loads_as_is());
    EXPECT_EQ(parse.persons.length, max_records * 64);
    // Persons are trimmed to the limit, but the locks still start where the stated persons end.
    EXPECT_EQ(parse.locks.from, 17 + persons * 64);
    EXPECT_EQ(parse.locks.length, max_records * 64);
    EXPECT_EQ(parse.links.length, max_links * 4);

    const DatabaseParse within =
        parse_database(file_bytes(magic_current, static_cast<std::uint32_t>(max_records * 64), 0, 0,
                                  1, std::vector<std::uint8_t>(max_records * 64)));
    EXPECT_FALSE(within.beyond_reach);
    EXPECT_TRUE(within.loads_as_is());
}

TEST(DatabaseParse, ReadsTheHeaderAsStated) {
    // The body is far shorter than stated, yet the header fields come back unchanged, and the
    // previous magic gives 16-byte links.
    const DatabaseParse parse =
        parse_database(file_bytes(magic_previous, 128, 64, 48, 200, body_of(10)));
    EXPECT_EQ(parse.header.magic, magic_previous);
    EXPECT_EQ(parse.header.lg_affec, 128u);
    EXPECT_EQ(parse.header.lg_ser, 64u);
    EXPECT_EQ(parse.header.lg_lien, 48u);
    EXPECT_EQ(parse.header.save_count, 200);
    EXPECT_EQ(parse.link_size, 16u);
}

// Three 32-bit lengths (persons, locks, links) then the body, with no magic or save count.
std::vector<std::uint8_t> old_file(std::uint32_t persons, std::uint32_t locks, std::uint32_t links,
                                   std::size_t body) {
    std::vector<std::uint8_t> file(12);
    put_u32(file.data(), persons);
    put_u32(file.data() + 4, locks);
    put_u32(file.data() + 8, links);
    const auto bytes = body_of(body);
    file.insert(file.end(), bytes.begin(), bytes.end());
    return file;
}

TEST(DatabaseParse, TheOlderFileHasATwelveByteHeader) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        Expected want;
    };
    // In "short", 128 stated person bytes over 100 body bytes give one person at 12, and the empty
    // sections sit at the file's end, 12+100=112.
    const Case cases[] = {
        {"whole",
         old_file(128, 64, 8, 200),
         {false, true, false, true, true, false, true, {12, 128}, {140, 64}, {204, 8}}},
        {"short",
         old_file(128, 0, 0, 100),
         {false, true, false, true, false, true, false, {12, 64}, {112, 0}, {112, 0}}},
        {"lengths not whole records",
         old_file(64, 0, 6, 70),
         {false, true, false, false, true, true, false, {12, 64}, {76, 0}, {76, 4}}},
        {"not even a header",
         std::vector<std::uint8_t>(8, 1),
         {false, false, false, true, false, true, false, {8, 0}, {8, 0}, {8, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DatabaseParse parse = parse_import(c.file);
        expect_parse(parse, c.want);
        // Every import case reports the current magic and a save count of 0, whatever its bytes.
        EXPECT_EQ(parse.header.magic, magic_current);
        EXPECT_EQ(parse.header.save_count, 0);
    }
}

// take_database fills the global database read back through lg_file, ptr and the nb_ functions, so
// each test starts and ends with it reset.
class TakenDatabase : public ::testing::Test {
protected:
    void SetUp() override { reset_database(); }
    void TearDown() override { reset_database(); }
};

// Only whole records reach the block, and the header says their lengths.
TEST_F(TakenDatabase, HoldsTheWholeRecordsOfADamagedFile) {
    // Links state 16 bytes but only 6 are present, so the block holds 2 persons, 1 lock and 1
    // link: 196 bytes plus block_slack.
    const auto file = file_bytes(magic_current, 128, 64, 16, 9, body_of(128 + 64 + 6));
    take_database(parse_database(file), file);
    EXPECT_EQ(lg_file.magic, magic_current);
    EXPECT_EQ(lg_file.save_count, 9);
    EXPECT_EQ(nb_affec(), 2u);
    EXPECT_EQ(nb_ser(), 1u);
    EXPECT_EQ(nb_lien(), 1u);
    EXPECT_EQ(size_mem, 128 + 64 + 4 + block_slack);
    // The block holds the body bytes in file order, starting right after the header.
    EXPECT_TRUE(std::equal(ptr, ptr + used_length(), file.begin() + header_size));
}

TEST_F(TakenDatabase, PreviousLinksAreCutToTheirFirstFourBytes) {
    auto body = body_of(64 + 64 + 32);
    const auto file = file_bytes(magic_previous, 64, 64, 32, 1, body);
    take_database(parse_database(file), file);
    // Each 16-byte link keeps its first 4 bytes, and the magic then reads as current.
    convert_links();
    EXPECT_EQ(lg_file.magic, magic_current);
    ASSERT_EQ(nb_lien(), 2u);
    EXPECT_TRUE(std::equal(lien(0), lien(0) + 4, body.begin() + 128));
    EXPECT_TRUE(std::equal(lien(1), lien(1) + 4, body.begin() + 144));
}

TEST_F(TakenDatabase, LinksToMissingRecordsAreDropped) {
    auto body = body_of(64 + 64);
    // With one person and one lock, the first and fourth links survive in their order and the two
    // between are dropped.
    for (const std::uint32_t link : {0x00000000u, 0x00010000u, 0x80000001u, 0x80008000u}) {
        body.resize(body.size() + 4);
        put_u32(body.data() + body.size() - 4, link);
    }
    const auto file = file_bytes(magic_current, 64, 64, 16, 0, body);
    take_database(parse_database(file), file);
    drop_dangling_links();
    ASSERT_EQ(nb_lien(), 2u);
    EXPECT_EQ(get_u32(lien(0)), 0x00000000u);
    EXPECT_EQ(get_u32(lien(1)), 0x80008000u);
}

}  // namespace
}  // namespace warden::test
