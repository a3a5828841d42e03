/*
 * Tests the record-change layer over the global database: adding, changing and deleting locks
 * (ser) and persons (affec), stamping a lock's transfer date, logging person changes as
 * 68-character lines in the evol_name file, and building a person's image entry. Each change is
 * checked against the saved file, whose body after header_size must equal the memory image, and
 * against the link table, read as pairs of 16-bit words. The fixture fixes the clock, so every
 * date reads 07 03 2013, and resets the database afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "db/database.h"
#include "db/evol.h"
#include "db/record_changes.h"
#include "db/records.h"
#include "db_fixtures.h"
#include "fixed_clock.h"
#include "scripted_operator.h"
#include "workdir.h"

namespace warden::test {
namespace {

constexpr std::uint16_t F = lien_rec::flag;
using Links = std::vector<std::pair<std::uint16_t, std::uint16_t>>;
using Bytes = std::vector<std::uint8_t>;

class RecordChanges : public ::testing::Test {
protected:
    RecordChanges() { install_clock(fixed_clock); }
    // The database and the clock are global, so both are reset here or the next test would start
    // from this one's state.
    ~RecordChanges() override {
        install_clock(nullptr);
        reset_database();
    }

    static Links links() {
        Links out;
        for (std::size_t i = 0; i < nb_lien(); ++i)
            out.emplace_back(get_u16(lien(i)), get_u16(lien(i) + 2));
        return out;
    }
    // The database file as saved: its three sections.
    static Bytes saved_body() {
        const Bytes file = read_bytes(database_name);
        return {file.begin() + header_size, file.end()};
    }
    static Bytes memory_body() { return {ptr, ptr + used_length()}; }
    static std::string evol_text() {
        const Bytes bytes = read_bytes(evol_name);
        return {bytes.begin(), bytes.end()};
    }

    TempWorkdir dir;
    ScriptedOperator op;
};

// A pair of keys: a holder key tied to a lock, then a PROG key with its top serial bit set.
Bytes pair_person() {
    Bytes r = person_record("\xC9LODIE MARTIN", 0x8000000ABCDE, 0x73);
    const std::uint8_t second[6] = {0x80, 1, 2, 3, 4, 5};
    std::copy(second, second + 6, r.begin() + affec_rec::key2_serial);
    r[affec_rec::key2_type] = 0x70;
    return r;
}

TEST(EvolLine, NameKeysAndDayIn68Characters) {
    const Bytes single = person_record("DUPONT", 0x060504030277);
    EXPECT_EQ(evol_line(single.data(), '+', fixed_clock()),
              "+DUPONT              A01 060504030277   A01 060504030277 07 03 2013 ");
    const std::string pair = evol_line(pair_person().data(), '-', fixed_clock());
    EXPECT_EQ(pair, "-\xC9LODIE MARTIN       Tit 8000000ABCDE   Prg 800102030405 07 03 2013 ");
    EXPECT_EQ(pair.size(), 68u);
    // A name that fills its field, and a key of no known type.
    Bytes full = person_record("", 0xFFFFFFFFFFFF, 0x00);
    std::fill_n(full.begin(), 16, 'N');
    EXPECT_EQ(evol_line(full.data(), '+', fixed_clock()),
              "+NNNNNNNNNNNNNNNN    ??? FFFFFFFFFFFF   ??? FFFFFFFFFFFF 07 03 2013 ");
}

TEST_F(RecordChanges, ANewLockIsAppendedAndSaved) {
    build_database({}, {lock_record(0x20000001, "A")}, {});
    const Bytes lock = lock_record(0x20000002, "B");
    EXPECT_TRUE(ajout_ser(nullptr, lock.data()));
    ASSERT_EQ(nb_ser(), 2u);
    EXPECT_EQ(Bytes(ser(1), ser(1) + 64), lock);
    EXPECT_EQ(saved_body(), memory_body());
    EXPECT_FALSE(std::filesystem::exists(evol_name));
}

TEST_F(RecordChanges, AChangedLockKeepsItsFamilyAndLosesItsTransferDate) {
    Bytes stored = lock_record(0x20000001, "A");
    // The five bytes span the four transfer-date bytes at offset 43 and the client family byte
    // after them, as the person-deletion test reads offsets 43 to 47.
    const std::uint8_t transfer[] = {5, 6, 0xDD, 0x07, 0x0B};
    std::copy(transfer, transfer + 5, stored.begin() + ser_rec::transfer);
    build_database({}, {stored, lock_record(0x20000002, "B")}, {{0, 0}});

    Bytes typed = lock_record(0x20000009, "C", 0x22);
    typed[ser_rec::transfer] = 9;          // whatever the caller left there
    typed[ser_rec::client_family] = 0x01;  // the family is the master couples' affair
    // modif_ser takes the typed record but clears the first transfer byte and puts back the stored
    // family 0x0B; the links stay as they were.
    EXPECT_TRUE(modif_ser(0, typed.data()));
    Bytes expected = typed;
    expected[ser_rec::transfer] = 0;
    expected[ser_rec::client_family] = 0x0B;
    EXPECT_EQ(Bytes(ser(0), ser(0) + 64), expected);
    EXPECT_EQ(links(), (Links{{0, 0}}));
    EXPECT_EQ(saved_body(), memory_body());

    // Deleting the file first shows that the failed change to index 2, past the two locks, saves
    // nothing.
    std::filesystem::remove(database_name);
    EXPECT_FALSE(modif_ser(2, typed.data()));
    EXPECT_FALSE(std::filesystem::exists(database_name));
}

TEST_F(RecordChanges, DeletingALockRenumbersTheLinksAndLogsNothing) {
    build_database(
        {person_record("P0", 1), person_record("P1", 2)},
        {lock_record(0x20000001, "A"), lock_record(0x20000002, "B"), lock_record(0x20000003, "C")},
        {{0, 1}, {1 | F, 1 | F}, {0, 2}, {1 | F, 2}, {1, 0}});
    // Links naming lock 1 go, flagged or not; later lock indexes drop by one with their flags
    // kept, so {0,2} becomes {0,1} and {1|F,2} becomes {1|F,1}, while {1,0} is untouched.
    supp_ser(1);
    EXPECT_EQ(nb_ser(), 2u);
    EXPECT_EQ(field_text(ser(1) + ser_rec::appellation, 16), "C");
    EXPECT_EQ(links(), (Links{{0, 1}, {1 | F, 1}, {1, 0}}));
    EXPECT_EQ(saved_body(), memory_body());
    EXPECT_FALSE(std::filesystem::exists(evol_name));

    std::filesystem::remove(database_name);
    supp_ser(2);  // no such lock
    EXPECT_EQ(nb_ser(), 2u);
    EXPECT_FALSE(std::filesystem::exists(database_name));
}

TEST_F(RecordChanges, ANewPersonIsAppendedAndSavedThenLogged) {
    build_database({person_record("DUPONT", 1)}, {}, {});
    EXPECT_TRUE(ajout_affec(nullptr, pair_person().data()));
    ASSERT_EQ(nb_affec(), 2u);
    EXPECT_EQ(saved_body(), memory_body());
    EXPECT_FALSE(std::filesystem::exists(evol_name));  // the directory logs it once shown
    // log_affec appends the line evol_line builds for the person, ended by CR LF.
    log_affec(1, '+');
    EXPECT_EQ(evol_text(),
              "+\xC9LODIE MARTIN       Tit 8000000ABCDE   Prg 800102030405 07 03 2013 \r\n");
}

TEST_F(RecordChanges, DeletingAPersonLogsItThenRemovesItsAuthorizations) {
    Bytes lock = lock_record(0x20000001, "A");
    const std::uint8_t transfer[] = {5, 6, 0xDD, 0x07, 0x0B};
    std::copy(transfer, transfer + 5, lock.begin() + ser_rec::transfer);
    build_database({person_record("P0", 1), pair_person(), person_record("P2", 3)}, {lock},
                   {{1 | F, 0 | F}, {0, 0}, {2, 0}, {1, 0}});
    // The '-' line carries the deleted person's keys; then its two links go and person 2 becomes
    // 1, so {2,0} becomes {1,0}.
    supp_affec(1);
    EXPECT_EQ(evol_text(),
              "-\xC9LODIE MARTIN       Tit 8000000ABCDE   Prg 800102030405 07 03 2013 \r\n");
    EXPECT_EQ(nb_affec(), 2u);
    EXPECT_EQ(field_text(affec(1), 16), "P2");
    EXPECT_EQ(links(), (Links{{0, 0}, {1, 0}}));
    // The lock keeps its transfer date and its client key family.
    EXPECT_EQ(Bytes(ser(0) + 43, ser(0) + 48), Bytes(transfer, transfer + 5));
    EXPECT_EQ(saved_body(), memory_body());
}

TEST_F(RecordChanges, TransferDateIsStampedAndSaved) {
    build_database({}, {lock_record(0x20000001, "A"), lock_record(0x20000002, "B")}, {});

    // With no persons or links, the file is the header and two 64-byte locks, so lock 1's transfer
    // bytes sit at header_size + 64 + 43.
    EXPECT_TRUE(set_dat_tfr(1, 1));
    const std::uint8_t stamped[4] = {7, 3, 0xDD, 0x07};
    EXPECT_TRUE(std::equal(stamped, stamped + 4, ser(1) + ser_rec::transfer));
    auto file = read_bytes(database_name);
    ASSERT_EQ(file.size(), header_size + 2 * 64);
    EXPECT_TRUE(std::equal(stamped, stamped + 4, file.data() + header_size + 64 + 43));
    EXPECT_EQ(get_u32(ser(0) + ser_rec::transfer), 0u);

    EXPECT_TRUE(set_dat_tfr(1, 0));
    EXPECT_EQ(get_u32(ser(1) + ser_rec::transfer), 0u);
    file = read_bytes(database_name);
    EXPECT_EQ(get_u32(file.data() + header_size + 64 + 43), 0u);
}

TEST_F(RecordChanges, TransferDateOfAMissingLockWritesNothing) {
    build_database({}, {lock_record(0x20000001, "A")}, {});
    // hMem is compared whole, and build_database writes no file, so a file left missing shows no
    // save was attempted.
    const Bytes before(hMem.begin(), hMem.end());
    EXPECT_FALSE(set_dat_tfr(1, 1));
    EXPECT_EQ(Bytes(hMem.begin(), hMem.end()), before);
    EXPECT_FALSE(std::filesystem::exists(database_name));
}

TEST_F(RecordChanges, ImageEntryOfAPerson) {
    Bytes holder = pair_person();
    put_u32(holder.data() + affec_rec::key1_number, 0x20000001);
    build_database({holder, person_record("P1", 2)},
                   {lock_record(0x20000001, "A"), lock_record(0x20000002, "B")},
                   {{0, 0}, {0, 1}, {1 | F, 0}});
    std::uint8_t entry[affec_entry_size];
    // The 16 bytes are key 1's type and its six serial bytes high first, key 2's type and serial,
    // a zero, then a byte that depends on the lock: 0x0F for lock A.
    EXPECT_EQ(affec_entry(0, 0, entry), 1);
    EXPECT_EQ(Bytes(entry, entry + 16),
              (Bytes{0x73, 0x80, 0, 0, 0x0A, 0xBC, 0xDE, 0x70, 0x80, 1, 2, 3, 4, 5, 0, 0x0F}));
    EXPECT_EQ(affec_entry(0, 1, entry), 1);
    EXPECT_EQ(entry[15], 0);  // tied to lock A only
    // Person 1's only link is withdrawn, giving -1 and an all-zero entry; an unlinked lock or a
    // lock past the end also gives -1, while a person past the end gives 0.
    EXPECT_EQ(affec_entry(1, 0, entry), -1);
    EXPECT_EQ(Bytes(entry, entry + 16), Bytes(16, 0));
    EXPECT_EQ(affec_entry(1, 1, entry), -1);
    EXPECT_EQ(affec_entry(0, 2, entry), -1);
    EXPECT_EQ(affec_entry(2, 0, entry), 0);
}

}  // namespace
}  // namespace warden::test
