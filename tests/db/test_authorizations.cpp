/*
 * Checks the authorization rules on a database built in memory by build_database from person
 * records, lock records and links, where a link is a pair of 16-bit indices (person, lock).
 * verif_s_habil decides whether a person's keys may be authorized on a lock, modif_habil switches
 * an ordinary authorization from a lock's or a person's list, modif_maitre adds or removes a
 * master couple, and habil_ser lists the persons of a lock's image. Refusals are read back as
 * messages from the ScriptedOperator. An accepted change zeroes the lock's transfer field and
 * saves the database file, and the tests check both.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "db/authorizations.h"
#include "db/database.h"
#include "db/records.h"
#include "db_fixtures.h"
#include "fixed_clock.h"
#include "scripted_operator.h"
#include "workdir.h"

namespace warden::test {
namespace {

// The flag bit ORed into a link's person or lock index. In this test data it marks the person
// index alone for a withdrawn authorization, and both indices for a master couple.
constexpr std::uint16_t F = lien_rec::flag;
using Links = std::vector<std::pair<std::uint16_t, std::uint16_t>>;
using Bytes = std::vector<std::uint8_t>;

// Messages are compared byte for byte, so literals with accented letters go through _cp into the
// program's single-byte encoding. Those without accented letters are used as they are.
const std::string access_refused = " Type de clef non accepté en clef d'accès "_cp.c_str();
const std::string same_type =
    " Les clef d'accés client doivent être du  même type que les clefs maîtres "_cp.c_str();
const std::string cap_80 =
    " Depassement de capacité \r\n Option 80 Habilitations pour cette serrure "_cp.c_str();
const std::string cap_360 =
    " Depassement de capacité \r\n 360 Habilitations pour cette serrure "_cp.c_str();
const std::string hint_person = " Modification habilitation  dans le menu Clef Maître"_cp.c_str();
const std::string hint_lock = " Modification habilitation  dans le menu :clef maître"_cp.c_str();
const std::string master_refused = " Type de clef non accepté en clef maître "_cp.c_str();
const std::string couple_type =
    " Les clefs maître sont obligatoirement   des couples de même type "_cp.c_str();
const std::string couple_serial =
    " Les paires de clefs maître, doivent avoir un numero different . "_cp.c_str();
const std::string prog_taken =
    " Il y a deja un couple de clef PROG , effacer ce couple avant de programmer ce nouveau "
    "couple";
const std::string master_taken =
    " Il y a deja un couple de clef Maître ,  effacer ce couple avant de programmer ce nouveau "
    "couple"_cp.c_str();
const std::string simple_first =
    " Cette clef a deja une simple habilitation , effacer d'abord cette habilitation .";

// A person with a pair of keys of these types and serials.
Bytes pair(const std::string& name, std::uint8_t type1, std::uint64_t serial1, std::uint8_t type2,
           std::uint64_t serial2) {
    // The record is built for the first key. Then the bytes from key2_serial through key2_type
    // inclusive are copied over it from a record built for the second key.
    Bytes r = person_record(name, serial1, type1);
    const Bytes second = person_record(name, serial2, type2);
    std::copy(second.begin() + affec_rec::key2_serial, second.begin() + affec_rec::key2_type + 1,
              r.begin() + affec_rec::key2_serial);
    return r;
}

// A lock sent on 5 June 2013, with a client key family.
Bytes sent_lock(std::uint32_t number, const std::string& name, std::uint8_t model_byte = 0x22,
                std::uint8_t family = 0) {
    Bytes r = lock_record(number, name, model_byte);
    // Day 5, month 6 and the year as a little-endian 16-bit value, 0x07DD being 2013. A nonzero
    // transfer field is what the tests later expect a change to clear.
    const std::uint8_t transfer[] = {5, 6, 0xDD, 0x07};
    std::copy(transfer, transfer + 4, r.begin() + ser_rec::transfer);
    r[ser_rec::client_family] = family;
    return r;
}

class Authorizations : public ::testing::Test {
protected:
    // The fixed clock stays installed for the whole test. The destructor removes it and empties
    // the database, so no test sees another's records.
    Authorizations() { install_clock(fixed_clock); }
    ~Authorizations() override {
        install_clock(nullptr);
        reset_database();
    }

    // One (person, lock) pair per link, in stored order, with the flag bits left in place so tests
    // can compare them directly.
    static Links links() {
        Links out;
        for (std::size_t i = 0; i < nb_lien(); ++i)
            out.emplace_back(get_u16(lien(i)), get_u16(lien(i) + 2));
        return out;
    }
    // The lock's 4-byte transfer field. The tests read 0 as "changed since it was sent", and any
    // other value as up to date.
    static std::uint32_t transfer(std::uint16_t lock) {
        return get_u32(ser(lock) + ser_rec::transfer);
    }
    // The database as saved equals the one in memory.
    static bool saved() {
        // The file starts with a header of header_size bytes. After it, the file must hold exactly
        // the used part of memory.
        const Bytes file = read_bytes(database_name);
        return file.size() == header_size + used_length() &&
               std::equal(ptr, ptr + used_length(), file.begin() + header_size);
    }
    std::string last_message() const { return op.messages.empty() ? "" : op.messages.back().text; }

    TempWorkdir dir;
    ScriptedOperator op;
};

TEST_F(Authorizations, TheRuleOfAnOrdinaryAuthorizationInItsOrder) {
    struct Case {
        const char* what;
        std::uint8_t type1, type2;
        std::uint32_t lock_value;
        std::uint8_t family;
        std::string message;  // empty: accepted
    };
    // The cases are ordered so that each message is the one from the first check that fails. The
    // lock value's top digit picks the model: 0x1 is the old model and 0x2 a Warden2. The family
    // is the lock's client key family, 0 meaning it has no master couple.
    const Case cases[] = {
        {"access key, any lock", 0x01, 0x73, 0x00000005, 0, ""},
        {"PROG on a Warden2", 0x70, 0x70, 0x20000005, 0x70, access_refused},
        {"old model, second key not 0x01", 0x73, 0x73, 0x10000005, 0x73, access_refused},
        {"old model, second key 0x01, no family", 0x0C, 0x01, 0x00000005, 0, same_type},
        {"holder on a Warden2 whose masters are 0x78", 0x73, 0x73, 0x20000005, 0x78, ""},
        {"holder on a Warden2 without masters", 0x73, 0x73, 0x20000005, 0, same_type},
        {"type of the masters", 0x78, 0x78, 0x30000005, 0x78, ""},
        {"another type", 0x7F, 0x7F, 0x30000005, 0x78, same_type},
    };
    for (const Case& c : cases) {
        build_database({pair("P", c.type1, 1, c.type2, 2)},
                       {sent_lock(c.lock_value, "L", 0x22, c.family)}, {});
        op.messages.clear();
        // Person 0 against lock 0: 1 means accepted with no message, 0 means refused with the
        // message the case names.
        EXPECT_EQ(verif_s_habil(nullptr, 0, 0), c.message.empty() ? 1 : 0) << c.what;
        EXPECT_EQ(last_message(), c.message) << c.what;
    }
}

TEST_F(Authorizations, ThreeTogglesGiveActiveWithdrawnActiveWithOneLink) {
    build_database({person_record("A", 1), person_record("B", 2)},
                   {sent_lock(0x20000001, "L0"), sent_lock(0x20000002, "L1")}, {{0, 1}});
    // Lock 0 holds person 0 through {0, 1}... rather, {0, 1} links person 0 to lock 1. Toggling
    // person 1 on lock 0 first appends {1, 0}, then marks it withdrawn, then restores it in place,
    // so the link count stays at two.
    const Links expected[] = {{{0, 1}, {1, 0}}, {{0, 1}, {1 | F, 0}}, {{0, 1}, {1, 0}}};
    for (const Links& after : expected) {
        // Before each toggle the transfer field is set and the file removed. Finding the field
        // zeroed and the file written again proves that every toggle, withdrawing included, clears
        // the transfer and saves.
        ser(0)[ser_rec::transfer] = 5;
        std::filesystem::remove(database_name);
        EXPECT_EQ(modif_habil(nullptr, 0, 1, HabilList::by_lock), 1);
        EXPECT_EQ(links(), after);
        EXPECT_EQ(transfer(0), 0u);
        EXPECT_TRUE(saved());
    }
    EXPECT_NE(transfer(1), 0u);  // the other lock is still up to date
    EXPECT_TRUE(op.messages.empty());
}

TEST_F(Authorizations, CapacityOf80And360CountsActiveOrdinaryLinksOnly) {
    // Model byte 0x12 allows 80 active ordinary authorizations per lock, while 0x22 and 0x01 allow
    // 360.
    for (const auto& [model_byte, limit, message] :
         {std::tuple{std::uint8_t{0x12}, 80, cap_80}, std::tuple{std::uint8_t{0x22}, 360, cap_360},
          std::tuple{std::uint8_t{0x01}, 360, cap_360}}) {
        std::vector<Bytes> persons;
        Links initial;
        for (int i = 0; i < limit + 3; ++i) {
            persons.push_back(person_record("P" + std::to_string(i), 100 + i));
            // The active ones, then a withdrawn and a master link that do not count.
            if (i < limit - 1) initial.emplace_back(i, 0);
        }
        // With limit 80 there are 79 active links. Person 81's withdrawn link and person 82's
        // master couple do not count, so adding person 79 brings the total to exactly 80.
        initial.emplace_back((limit + 1) | F, 0);
        initial.emplace_back((limit + 2) | F, 0 | F);
        build_database(persons, {sent_lock(0x00000007, "L", model_byte)}, initial);
        op.messages.clear();

        EXPECT_EQ(
            modif_habil(nullptr, 0, static_cast<std::uint16_t>(limit - 1), HabilList::by_lock),
            1);  // the last one that fits
        const Links full = links();
        ser(0)[ser_rec::transfer] = 5;
        // Person 80 would be the 81st and is refused. The transfer field, set to 5 just before,
        // stays 5, showing nothing was changed or saved.
        EXPECT_EQ(modif_habil(nullptr, 0, static_cast<std::uint16_t>(limit), HabilList::by_lock),
                  0);
        EXPECT_EQ(last_message(), message) << limit;
        // Restoring the withdrawn one is a new authorization too.
        EXPECT_EQ(
            modif_habil(nullptr, 0, static_cast<std::uint16_t>(limit + 1), HabilList::by_person),
            0);
        EXPECT_EQ(op.messages.size(), 2u);
        EXPECT_EQ(links(), full);
        EXPECT_EQ(ser(0)[ser_rec::transfer], 5);
        // Once one is withdrawn, the other can come back.
        EXPECT_EQ(modif_habil(nullptr, 0, 0, HabilList::by_lock), 1);
        EXPECT_EQ(
            modif_habil(nullptr, 0, static_cast<std::uint16_t>(limit + 1), HabilList::by_person),
            1);
        EXPECT_EQ(links().size(), full.size());
    }
}

TEST_F(Authorizations, AMasterCoupleIsLeftToItsOwnListWithTheHintOfEachList) {
    // Person 0 (keys of type 0x01) and person 1 (PROG keys of type 0x70) are both master couples
    // of lock 0.
    build_database({pair("M", 0x01, 1, 0x01, 2), pair("PROG", 0x70, 3, 0x70, 4)},
                   {sent_lock(0x20000001, "L")}, {{0 | F, 0 | F}, {1 | F, 0 | F}});
    // A master couple cannot be switched as an ordinary authorization. The refusal's hint names
    // the other menu, and its wording differs between the person list and the lock list.
    EXPECT_EQ(modif_habil(nullptr, 0, 0, HabilList::by_person), 0);
    EXPECT_EQ(last_message(), hint_person);
    EXPECT_EQ(modif_habil(nullptr, 0, 0, HabilList::by_lock), 0);
    EXPECT_EQ(last_message(), hint_lock);
    // A PROG couple is refused by the rule first.
    EXPECT_EQ(modif_habil(nullptr, 0, 1, HabilList::by_lock), 0);
    EXPECT_EQ(last_message(), access_refused);
    EXPECT_EQ(links(), (Links{{0 | F, 0 | F}, {1 | F, 0 | F}}));
    EXPECT_NE(transfer(0), 0u);
    // No refusal zeroes the transfer field or writes a file.
    EXPECT_FALSE(std::filesystem::exists(database_name));
}

TEST_F(Authorizations, MasterCoupleRefusalsInOrder) {
    struct Case {
        const char* what;
        Bytes person;
        std::uint32_t lock_value;
        std::string message;
    };
    // The lock value's top digit picks the model, as in the first test. Each case is refused by
    // the first check it fails: first the key types the model accepts, then that the two types
    // match, then that the two serials differ.
    const Case cases[] = {
        {"old model takes 0x01 and 0x70 only", pair("X", 0x78, 1, 0x78, 2), 0x10000001,
         master_refused},
        {"0x73 on any model", pair("X", 0x73, 1, 0x73, 2), 0x20000001, master_refused},
        {"0x73 before the type pair", pair("X", 0x73, 1, 0x01, 2), 0x20000001, master_refused},
        {"different types", pair("X", 0x01, 1, 0x70, 2), 0x00000001, couple_type},
        {"one key twice", pair("X", 0x01, 1, 0x01, 1), 0x20000001, couple_serial},
    };
    for (const Case& c : cases) {
        build_database({c.person}, {sent_lock(c.lock_value, "L")}, {});
        op.messages.clear();
        EXPECT_EQ(modif_maitre(nullptr, 0, 0), 0) << c.what;
        EXPECT_EQ(last_message(), c.message) << c.what;
        EXPECT_EQ(nb_lien(), 0u) << c.what;
    }
}

TEST_F(Authorizations, MasterCouplesOfALockAndItsClientKeyFamily) {
    // Persons 0 to 4 are PROG1, PROG2, M78, M01 and SIMPLE. SIMPLE has an active ordinary link to
    // lock 0 and M01 a withdrawn one, and the lock's client family starts at 0x33.
    build_database({pair("PROG1", 0x70, 1, 0x70, 2), pair("PROG2", 0x70, 3, 0x70, 4),
                    pair("M78", 0x78, 5, 0x78, 6), pair("M01", 0x01, 7, 0x01, 8),
                    pair("SIMPLE", 0x01, 9, 0x01, 10)},
                   {sent_lock(0x20000001, "L", 0x22, 0x33)}, {{4, 0}, {3 | F, 0}});
    const auto family = [] { return ser(0)[ser_rec::client_family]; };

    // A PROG couple leaves the family as it was.
    EXPECT_EQ(modif_maitre(nullptr, 0, 0), 1);
    EXPECT_EQ(family(), 0x33);
    EXPECT_EQ(transfer(0), 0u);
    EXPECT_TRUE(saved());
    ser(0)[ser_rec::transfer] = 5;
    // Only one PROG couple per lock, and the unchanged transfer field shows the refusal saved
    // nothing.
    EXPECT_EQ(modif_maitre(nullptr, 0, 1), 0);
    EXPECT_EQ(last_message(), prog_taken);
    EXPECT_EQ(ser(0)[ser_rec::transfer], 5);

    // Another type beside the PROG couple sets the family; a second one is refused, also when
    // it comes from a withdrawn authorization.
    EXPECT_EQ(modif_maitre(nullptr, 0, 2), 1);
    EXPECT_EQ(family(), 0x78);
    // M01 is refused as a second non-PROG couple, even though its only link is withdrawn. SIMPLE
    // is refused because it still holds an active simple authorization.
    EXPECT_EQ(modif_maitre(nullptr, 0, 3), 0);
    EXPECT_EQ(last_message(), master_taken);
    EXPECT_EQ(modif_maitre(nullptr, 0, 4), 0);
    EXPECT_EQ(last_message(), simple_first);
    // The two new couples are appended after the existing links, with both indices flagged.
    EXPECT_EQ(links(), (Links{{4, 0}, {3 | F, 0}, {0 | F, 0 | F}, {2 | F, 0 | F}}));

    // Removing the couple makes it a withdrawn authorization and resets the family; the
    // withdrawn one can then become the couple.
    ser(0)[ser_rec::transfer] = 5;
    // Calling modif_maitre on a person who is already a couple removes the couple. Its link loses
    // the lock flag and becomes {2|F, 0}, a withdrawn authorization.
    EXPECT_EQ(modif_maitre(nullptr, 0, 2), 1);
    EXPECT_EQ(family(), 0);
    EXPECT_EQ(transfer(0), 0u);
    // M01's withdrawn link becomes the couple in place, as {3|F, 0|F}, and sets the family to its
    // key type, 0x01.
    EXPECT_EQ(modif_maitre(nullptr, 0, 3), 1);
    EXPECT_EQ(family(), 0x01);
    // Removing the PROG couple resets it too.
    EXPECT_EQ(modif_maitre(nullptr, 0, 0), 1);
    EXPECT_EQ(family(), 0);
    EXPECT_EQ(links(), (Links{{4, 0}, {3 | F, 0 | F}, {0 | F, 0}, {2 | F, 0}}));
    EXPECT_TRUE(saved());
}

TEST_F(Authorizations, ThePersonsOfALocksImage) {
    // Links to lock 0, in order: person 4, person 1 withdrawn, person 2, person 3 as a master
    // couple, person 0, and person 1 again. Person 3 is left out as a couple.
    build_database({person_record("P0", 1), person_record("P1", 2), person_record("P2", 3),
                    person_record("P3", 4), person_record("P4", 5)},
                   {sent_lock(0x20000001, "L0"), sent_lock(0x20000002, "L1")},
                   {{4, 0}, {1 | F, 0}, {2, 0}, {0, 1}, {3 | F, 0 | F}, {0, 0}, {1, 0}});
    // Person 1's first link is withdrawn: that one counts, as cher_lien finds it.
    EXPECT_EQ(habil_ser(0), (std::vector<std::uint16_t>{0, 2, 4}));
    EXPECT_EQ(habil_ser(1), (std::vector<std::uint16_t>{0}));
    EXPECT_TRUE(habil_ser(2).empty());
}

}  // namespace
}  // namespace warden::test
