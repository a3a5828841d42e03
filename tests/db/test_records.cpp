/*
 * Tests the record store primitives over the global database: deleting a person or lock with the
 * link table renumbered, the flagged link search cher_lien, the per-lock capacity check v_nb_lien
 * and its operator message, the master-couple queries, exact searches by name, number and key,
 * block growth on insertion, overlapping moves and the count limits. Links are pairs of 16-bit
 * words whose top bit (F) is a flag and whose low fifteen bits index a person and a lock. A seeded
 * run of random changes then holds the indexed searches against plain walks.
 */
#include <gtest/gtest.h>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "db/database.h"
#include "db/records.h"
#include "db_fixtures.h"
#include "scripted_operator.h"

namespace warden::test {
namespace {

constexpr std::uint16_t F = lien_rec::flag;

class Records : public ::testing::Test {
protected:
    void TearDown() override { reset_database(); }

    std::vector<std::pair<std::uint16_t, std::uint16_t>> links() const {
        std::vector<std::pair<std::uint16_t, std::uint16_t>> out;
        for (std::size_t i = 0; i < nb_lien(); ++i)
            out.emplace_back(get_u16(lien(i)), get_u16(lien(i) + 2));
        return out;
    }

    // Persons are named "P0", "P1", ... with serials 100, 101, ...; locks are named "L0", ...,
    // numbered from 0x20000001, with model byte 0x22 unless one is given.
    static std::vector<std::vector<std::uint8_t>> persons(int n) {
        std::vector<std::vector<std::uint8_t>> out;
        for (int i = 0; i < n; ++i)
            out.push_back(person_record("P" + std::to_string(i), 100 + i));
        return out;
    }
    static std::vector<std::vector<std::uint8_t>> locks(int n, std::uint8_t model_byte = 0x22) {
        std::vector<std::vector<std::uint8_t>> out;
        for (int i = 0; i < n; ++i)
            out.push_back(lock_record(0x20000000u + 1 + i, "L" + std::to_string(i), model_byte));
        return out;
    }

    ScriptedOperator op;
};

TEST_F(Records, DeletingAPersonRemovesItsLinksAndRenumbersTheOthers) {
    build_database(persons(5), locks(5), {{0, 1}, {2, 1}, {3, 4}, {2 | F, 0}, {4 | F, 2 | F}});
    const auto locks_before = std::vector<std::uint8_t>(ser(0), ser(0) + 5 * 64);

    // Person 2's links {2,1} and {2|F,0} go; persons 3 and 4 become 2 and 3 with flags kept, so
    // {3,4} becomes {2,4} and {4|F,2|F} becomes {3|F,2|F}. Three four-byte links leave lg_lien at
    // 12.
    delete_line(affec_offset(2));

    using L = std::vector<std::pair<std::uint16_t, std::uint16_t>>;
    EXPECT_EQ(links(), (L{{0, 1}, {2, 4}, {3 | F, 2 | F}}));
    EXPECT_EQ(lg_file.lg_lien, 12u);
    EXPECT_EQ(nb_affec(), 4u);
    EXPECT_EQ(field_text(affec(2), 16), "P3");
    EXPECT_EQ(std::vector<std::uint8_t>(ser(0), ser(0) + 5 * 64), locks_before);
}

TEST_F(Records, DeletingALockRemovesEveryLinkNamingIt) {
    build_database(persons(3), locks(3),
                   {{0, 1}, {1 | F, 1}, {2 | F, 1 | F}, {0, 2}, {1, 0}, {2 | F, 2 | F}});
    // Lock 1's three links go; {0,2} becomes {0,1}, {2|F,2|F} becomes {2|F,1|F}, and no person is
    // removed.
    delete_line(ser_offset(1));
    using L = std::vector<std::pair<std::uint16_t, std::uint16_t>>;
    EXPECT_EQ(links(), (L{{0, 1}, {1, 0}, {2 | F, 1 | F}}));
    EXPECT_EQ(nb_ser(), 2u);
    EXPECT_EQ(field_text(ser(1) + ser_rec::appellation, 16), "L2");
    EXPECT_EQ(nb_affec(), 3u);
}

TEST_F(Records, CherLienGivesTheIndexWithItsFlags) {
    build_database(persons(3), locks(3), {{0, 0}, {1 | F, 2}, {2 | F, 1 | F}});
    EXPECT_EQ(cher_lien(0, 0), 0);
    // The index sits in the low bits, plus 0x10000 when the person word is flagged and 0x20000
    // when the lock word is, so a master link at index 2 gives 2 + 0x30000.
    EXPECT_EQ(cher_lien(1, 2), 1 + 0x10000);
    EXPECT_EQ(cher_lien(2, 1), 2 + 0x30000);
    // Matching ignores flags but needs both indexes; {2|F,1|F} belongs to person 2, not 1.
    EXPECT_EQ(cher_lien(1, 1), -1);
    build_database(persons(1), locks(1), {});
    EXPECT_EQ(cher_lien(0, 0), -1);
}

TEST_F(Records, CapacityCountsOnlyActiveAuthorizations) {
    struct Case {
        std::uint8_t model_byte;
        int active;
        int expected;
        const char* message;
    };
    // Model byte 0x12 allows 80 active authorizations, while 0x22 and 0x01 allow 360. v_nb_lien
    // answers 1 while one more fits and 0 at the limit, sending one tpl_info message; lock 0 is
    // the one checked.
    const Case cases[] = {
        {0x12, 79, 1, nullptr},
        {0x12, 80, 0, " Depassement de capacité \r\n Option 80 Habilitations pour cette serrure "},
        {0x22, 359, 1, nullptr},
        {0x22, 360, 0, " Depassement de capacité \r\n 360 Habilitations pour cette serrure "},
        {0x01, 360, 0, " Depassement de capacité \r\n 360 Habilitations pour cette serrure "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active);
        std::vector<std::pair<std::uint16_t, std::uint16_t>> l;
        for (int i = 0; i < c.active; ++i)
            l.emplace_back(i, 0);
        // Withdrawn and master links and links of another lock never count.
        l.emplace_back(c.active | F, 0);
        l.emplace_back((c.active + 1) | F, 0 | F);
        l.emplace_back(c.active + 2, 1);
        // With c.active + 3 persons, every link has its own person, the extra three covering the
        // flagged and other-lock links.
        build_database(persons(c.active + 3), locks(2, c.model_byte), l);
        op.messages.clear();
        EXPECT_EQ(v_nb_lien(nullptr, 0), c.expected);
        if (c.message) {
            ASSERT_EQ(op.messages.size(), 1u);
            EXPECT_EQ(op.messages[0].text, cp1252_from_utf8(c.message));
            EXPECT_EQ(op.messages[0].templ, tpl_info);
        } else {
            EXPECT_TRUE(op.messages.empty());
        }
    }
}

TEST_F(Records, VerfMaitreTellsProgFromOtherMasterCouples) {
    auto people = persons(3);
    people[0][affec_rec::key1_type] = type_prog;
    people[1][affec_rec::key1_type] = 0x73;
    // A master couple is a link with both words flagged. verf_maitre(0, lock) gives the key-1 type
    // of the first master not of type_prog, or 0; verf_maitre(type_prog, lock) gives type_prog
    // only when such a master exists. cher_maitre(start, lock) gives that lock's first master link
    // at or after start.
    build_database(people, locks(2), {{0 | F, 0 | F}, {1 | F, 1 | F}, {2, 0}});
    EXPECT_EQ(verf_maitre(0, 0), 0);
    EXPECT_EQ(verf_maitre(type_prog, 0), type_prog);
    EXPECT_EQ(verf_maitre(0, 1), 0x73);
    EXPECT_EQ(verf_maitre(type_prog, 1), 0);
    EXPECT_EQ(cher_maitre(0, 0), 0);
    EXPECT_EQ(cher_maitre(1, 0), -1);
    EXPECT_EQ(cher_maitre(0, 1), 1);
}

TEST_F(Records, SearchesFindTheFirstExactMatch) {
    auto people = persons(3);
    // The second key of person 1 differs from its first.
    for (std::size_t k = 0; k < 6; ++k)
        people[1][affec_rec::key2_serial + k] = static_cast<std::uint8_t>(0xA0 + k);
    build_database(people, locks(3), {});
    EXPECT_EQ(cher_affec_t("P1"), 1);
    // Name searches are exact and case-sensitive, with no prefix match.
    EXPECT_EQ(cher_affec_t("p1"), -1);
    EXPECT_EQ(cher_appel_ser("L2"), 2);
    EXPECT_EQ(cher_appel_ser("L"), -1);
    EXPECT_EQ(cher_nbr_ser(0x20000002), 1);
    EXPECT_EQ(cher_nbr_ser(0x00000002), -1);

    // The probe's first six bytes are the serial sought. On a hit, byte 7 becomes '1' or '2' for
    // the key matched; on a miss it is left alone. P1's second key was changed, so it answers '2'.
    // P2 carries 102 in both keys, and '1' shows the first key is tried first.
    std::uint8_t probe[8] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0x01, 'x'};
    EXPECT_EQ(cher_nbr_clef(probe), 1);
    EXPECT_EQ(probe[7], '2');
    std::uint8_t single[8] = {0, 0, 0, 0, 0, 102, 0x01, 'x'};
    EXPECT_EQ(cher_nbr_clef(single), 2);
    EXPECT_EQ(single[7], '1');
    std::uint8_t nobody[8] = {9, 9, 9, 9, 9, 9, 0x01, 'x'};
    EXPECT_EQ(cher_nbr_clef(nobody), -1);
    EXPECT_EQ(nobody[7], 'x');
}

TEST_F(Records, SearchesOnAnEmptyDatabaseFindNothing) {
    build_database({}, {}, {});
    std::uint8_t probe[8] = {};
    EXPECT_EQ(cher_affec_t(""), -1);
    EXPECT_EQ(cher_appel_ser(""), -1);
    EXPECT_EQ(cher_nbr_ser(0), -1);
    EXPECT_EQ(cher_nbr_clef(probe), -1);
    EXPECT_EQ(cher_maitre(0, 0), -1);
    EXPECT_EQ(v_nb_lien(nullptr, 0), 1);
}

TEST_F(Records, ATextFieldWithoutTerminatorIsReadUpToItsWidth) {
    auto person = person_record("", 1);
    std::fill(person.begin(), person.begin() + affec_rec::name_width, 'A');
    build_database({person}, {}, {});
    // A name filling all 16 bytes without a terminator is compared over its full width, so 15 'A's
    // do not match.
    EXPECT_EQ(cher_affec_t("AAAAAAAAAAAAAAAA"), 0);
    EXPECT_EQ(cher_affec_t("AAAAAAAAAAAAAAA"), -1);
}

TEST_F(Records, InsertingGrowsTheBlockOnlyWhenTheSlackRunsOut) {
    build_database(persons(1), {}, {});
    // One person makes used_length() 64. With 69 bytes of slack, the 64-byte insert leaves
    // size_mem at 133; with 68, the block grows to the old used length plus 500. insert_line
    // leaves lg_affec alone, so the test adds 64 itself.
    alloc_m(used_length() + 69);
    insert_line(0, person_record("X", 7).data(), 64);
    EXPECT_EQ(size_mem, 64u + 69u);
    lg_file.lg_affec += 64;

    alloc_m(used_length() + 68);
    insert_line(0, person_record("Y", 8).data(), 64);
    EXPECT_EQ(size_mem, used_length() + 500);
    lg_file.lg_affec += 64;
    EXPECT_EQ(field_text(affec(0), 16), "Y");
    EXPECT_EQ(field_text(affec(1), 16), "X");
    EXPECT_EQ(field_text(affec(2), 16), "P0");
}

TEST_F(Records, MoveIsCorrectWhenTheRangesOverlapEitherWay) {
    std::uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The first argument is the source. Six bytes from 0 move to 2, overlapping forward; the
    // second call moves them back two, overlapping the other way.
    _hmovemem(bytes, bytes + 2, 6);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 10),
              (std::vector<std::uint8_t>{0, 1, 0, 1, 2, 3, 4, 5, 8, 9}));
    _hmovemem(bytes + 2, bytes, 6);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 10),
              (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5, 4, 5, 8, 9}));
}

TEST_F(Records, RecordsBeyondTheFifteenBitIndexesAreRefused) {
    build_database({}, {}, {});
    // Indexes have fifteen bits beside the flag, so 32 768 persons and 32 768 locks fill the
    // store. One more of either is refused with one message each, and the counts stay.
    const auto person = person_record("P", 1);
    const auto lock = lock_record(1, "L");
    for (std::size_t i = 0; i < max_records; ++i)
        ASSERT_TRUE(append_affec(nullptr, person.data()));
    for (std::size_t i = 0; i < max_records; ++i)
        ASSERT_TRUE(append_ser(nullptr, lock.data()));
    EXPECT_TRUE(op.messages.empty());
    EXPECT_FALSE(append_affec(nullptr, person.data()));
    EXPECT_FALSE(append_ser(nullptr, lock.data()));
    EXPECT_EQ(nb_affec(), max_records);
    EXPECT_EQ(nb_ser(), max_records);
    ASSERT_EQ(op.messages.size(), 2u);
    EXPECT_EQ(op.messages[0].text,
              std::string(" Capacité maximale atteinte : 32 768 personnes "_cp));
    EXPECT_EQ(op.messages[1].text,
              std::string(" Capacité maximale atteinte : 32 768 serrures "_cp));

    for (std::size_t i = 0; i < max_links; ++i)
        ASSERT_TRUE(append_lien(nullptr, 0, 0));
    EXPECT_FALSE(append_lien(nullptr, 0, 0));
    EXPECT_EQ(nb_lien(), max_links);
    EXPECT_EQ(op.messages.back().text,
              std::string(" Capacité maximale atteinte : 65 535 habilitations "_cp));
}

// The searches as plain walks over the whole links section, to hold the indexed ones against.
std::int32_t walk_cher_lien(std::uint16_t person, std::uint16_t lock) {
    for (std::size_t i = 0; i < nb_lien(); ++i) {
        // Both words are compared on their low fifteen bits; flags come back as lien_flag_a for
        // the person word and lien_flag_b for the lock word.
        const std::uint16_t pw = get_u16(lien(i)), lw = get_u16(lien(i) + 2);
        if ((pw & 0x7FFF) != person || (lw & 0x7FFF) != lock) continue;
        return static_cast<std::int32_t>(i) | (pw & F ? lien_flag_a : 0) |
               (lw & F ? lien_flag_b : 0);
    }
    return -1;
}
std::size_t walk_active(std::uint16_t lock) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < nb_lien(); ++i)
        if (get_u16(lien(i) + 2) == lock && !(get_u16(lien(i)) & F)) ++n;
    return n;
}
std::int32_t walk_cher_maitre(std::uint16_t start, std::uint16_t lock) {
    for (std::size_t i = start; i < nb_lien(); ++i)
        if (get_u16(lien(i) + 2) == (lock | F)) return static_cast<std::int32_t>(i);
    return -1;
}

TEST_F(Records, TheIndexedSearchesAnswerAsWalksAcrossAddsDeletesAndReloads) {
    std::uint32_t seed = 12345;
    // A fixed seed and a linear congruential step make the sequence the same on every run; next(n)
    // takes the bits above 16 modulo n.
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    std::vector<std::vector<std::uint8_t>> people;
    for (int i = 0; i < 14; ++i)
        people.push_back(person_record("P" + std::to_string(i), 100 + i,
                                       std::uint8_t(i % 3 == 0   ? 0x70
                                                    : i % 3 == 1 ? 0x01
                                                                 : 0x78)));
    std::vector<std::pair<std::uint16_t, std::uint16_t>> initial;
    for (int i = 0; i < 400; ++i) {
        // Flag 1 marks only the person word (withdrawn), and 2 marks both words (master).
        const auto flags = next(3);  // active, withdrawn, master
        // Lock 0 gets many links, so that its 80-key capacity is reached.
        const auto lock = std::uint16_t(i < 120 ? 0 : next(9));
        initial.emplace_back(std::uint16_t(next(14) | (flags ? F : 0)),
                             std::uint16_t(lock | (flags == 2 ? F : 0)));
    }
    build_database(people, locks(9, 0x12), initial);

    const auto check = [&](const char* step) {
        // Indexes run one past the last person and lock, and cher_maitre starts past the end of
        // the links, so out-of-range queries must match the walks too.
        for (std::uint16_t l = 0; l <= nb_ser(); ++l) {
            for (std::uint16_t p = 0; p <= nb_affec(); ++p)
                ASSERT_EQ(cher_lien(p, l), walk_cher_lien(p, l)) << step << " " << p << " " << l;
            op.messages.clear();
            EXPECT_EQ(v_nb_lien(nullptr, l), walk_active(l) <= 79 ? 1 : 0) << step << " " << l;
            for (std::uint16_t start : {0, 1, 57, 200, 399, 1000})
                ASSERT_EQ(cher_maitre(start, l), walk_cher_maitre(start, l)) << step << " " << l;
            // The expected verf_maitre answers come from the walk: the first master key-1 type
            // other than 0x70, and whether any master has 0x70.
            std::uint8_t first_other = 0;
            bool has_prog = false;
            for (std::int32_t m = walk_cher_maitre(0, l); m >= 0;
                 m = walk_cher_maitre(std::uint16_t(m + 1), l)) {
                const std::uint8_t type = affec(get_u16(lien(m)) & 0x7FFF)[affec_rec::key1_type];
                has_prog = has_prog || type == 0x70;
                if (type != 0x70 && first_other == 0) first_other = type;
            }
            EXPECT_EQ(verf_maitre(0, l), first_other) << step << " " << l;
            EXPECT_EQ(verf_maitre(0x70, l), has_prog ? 0x70 : 0) << step << " " << l;
        }
    };
    check("built");
    // Each round appends a link, flips a person flag in memory, and deletes a random person and
    // then a random lock, checking after every step that the indexes followed.
    for (int round = 0; round < 6; ++round) {
        append_lien(nullptr, std::uint16_t(next(std::uint32_t(nb_affec()))),
                    std::uint16_t(next(std::uint32_t(nb_ser()))));
        check("appended");
        const std::size_t flipped = next(std::uint32_t(nb_lien()));
        put_u16(lien(flipped), get_u16(lien(flipped)) ^ F);  // flags are read from the links
        check("flag changed");
        delete_line(affec_offset(next(std::uint32_t(nb_affec()))));
        check("person deleted");
        delete_line(ser_offset(next(std::uint32_t(nb_ser()))));
        check("lock deleted");
    }
    // The rebuild must replace any index the changes built; in the new table, person 1 and lock 2
    // first meet at link 0.
    build_database(people, locks(3), {{1, 2}, {1 | F, 2 | F}, {0, 0}});
    check("reloaded");
    EXPECT_EQ(cher_lien(1, 2), 0);
}

}  // namespace
}  // namespace warden::test
