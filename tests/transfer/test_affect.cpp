/*
 * Tests register_person. It checks a new person's name and date, then reads one key or a pair from
 * the simulated reader and adds a record to the database. A refused key is reported with a
 * message, and another key is asked for. The fixture runs inside a TempWorkdir, plugs a reader on
 * port 1 and builds a database where DUPONT already holds the key ending in 0x77. offer.keys lists
 * the keys presented to the reader in turn. Each test inspects the added record, affec(1), byte by
 * byte and compares the tpl_info messages collected by refusals() with the expected texts.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "db/records.h"
#include "db_fixtures.h"
#include "key_fixtures.h"
#include "present/dates.h"
#include "transfer/affect.h"
#include "workdir.h"

namespace warden::test {
namespace {

// These texts are compared exactly with what the operator was shown, so their spacing must stay as
// written.
const std::string family_refused =
    " Clef refusée  Uniquement Clef prog titulaire ou autre types  sauf famille 0A et 0C"_cp
        .c_str();
const std::string prog_single =
    " Les clef Prog doivent être  saisie par couple de même type"_cp.c_str();
const std::string prog_pair =
    " Les clefs PROG doivent être  enregistré par couple de même type"_cp.c_str();
const std::string same_serial = " Les paires de clefs , doivent avoir un numero different . ";
const std::string registered = " Clef deja enregistrée "_cp.c_str();
const std::string change_key = " Changer de clef  ";

// The serial a key of key_fixtures.h is stored under, most significant byte first.
std::vector<std::uint8_t> stored_serial(std::uint8_t last, std::uint8_t top = 6) {
    // stored_serial(0x11) gives {6, 5, 4, 3, 2, 0x11}. A key(f, n) is stored this way, while the
    // kind-3 key of the pair test is stored with a top byte of 9.
    return {top, 5, 4, 3, 2, last};
}

std::vector<std::uint8_t> bytes(const std::uint8_t* p, std::size_t n) {
    return {p, p + n};
}

// Messages shown besides the key prompts.
std::vector<std::string> refusals(const ScriptedOperator& op) {
    std::vector<std::string> out;
    // Only tpl_info messages are kept, so the key prompts themselves never appear in the
    // comparisons.
    for (const ShownMessage& m : op.messages)
        if (m.templ == tpl_info) out.push_back(m.text);
    return out;
}

class Affect : public ::testing::Test {
protected:
    // offer is built from op and rig, which are declared before it and therefore constructed
    // first. dir is declared first of all, so the database below is built inside the temporary
    // directory.
    Affect() : offer(op, rig) {
        rig.plug_reader(1);
        // DUPONT holds the key ending in 0x77.
        auto dupont = person_record("DUPONT", 0x060504030277);
        build_database({dupont}, {}, {});
    }

    Affected run(Keys keys, std::string name = "martin") {
        // The person fields are the name, "M12", "G7" and a date. The name is what the tests vary.
        return register_person(nullptr, {name, "M12", "G7", "5/6/2013"}, keys);
    }

    // Index 1 is the record just added, since DUPONT sits at index 0.
    const std::uint8_t* added() { return affec(1); }

    TempWorkdir dir;
    ScriptedOperator op;
    sim::SimRig rig;
    KeyOffer offer;
};

TEST_F(Affect, OneAccessKeyFillsBothKeysOfTheRecord) {
    offer.keys = {key(0x01, 0x11)};
    ASSERT_EQ(run(Keys::single, "dupond \xE9lo"), Affected::saved);
    // The count includes DUPONT, so 2 means exactly one record was added.
    ASSERT_EQ(nb_affec(), 2u);
    const std::uint8_t* r = added();
    // The name is stored upper-cased in a 16-byte field, including the cp1252 letter \xE9, which
    // becomes \xC9.
    EXPECT_EQ(field_text(r, 16), "DUPOND \xC9LO");
    EXPECT_EQ(bytes(r + 16, 6), stored_serial(0x11));
    // Byte 22 takes the family of the key read, 0x01 here.
    EXPECT_EQ(r[22], 0x01);
    // With a single key, the 12-byte key field at 16 is copied into the second key field at 28.
    EXPECT_EQ(bytes(r + 28, 12), bytes(r + 16, 12));
    EXPECT_EQ(get_u32(r + 24), 0u);
    // The date is stored as day 5, month 6, then the year 2013 = 0x07DD with its low byte first.
    EXPECT_EQ(bytes(r + 40, 4), (std::vector<std::uint8_t>{5, 6, 0xDD, 0x07}));
    EXPECT_EQ(field_text(r + 44, 8), "M12");
    EXPECT_EQ(field_text(r + 52, 8), "G7");
    EXPECT_TRUE(std::filesystem::exists("warden2.gst"));
    EXPECT_FALSE(std::filesystem::exists("warden2.evl"));  // the directory logs, not the dialog
    EXPECT_TRUE(refusals(op).empty());
}

TEST_F(Affect, APairWaitsForTheFirstKeyToLeaveAndStoresTheHoldersNumber) {
    offer.keys = {kind_key(3, 0x21, 0x12345678), key(0x01, 0x22)};
    ASSERT_EQ(run(Keys::pair), Affected::saved);
    const std::uint8_t* r = added();
    // The kind-3 key is stored in the first key field with top byte 9. Its third fixture argument
    // becomes the holder number at 24.
    EXPECT_EQ(bytes(r + 16, 6), stored_serial(0x21, 9));
    EXPECT_EQ(r[22], 0x73);
    EXPECT_EQ(get_u32(r + 24), 0x12345678u);
    EXPECT_EQ(bytes(r + 28, 6), stored_serial(0x22));
    EXPECT_EQ(r[34], 0x01);
    // The access key in the second field carries no holder number.
    EXPECT_EQ(get_u32(r + 36), 0u);
    // The first key stayed on the reader: the operator was asked to change it.
    EXPECT_EQ(refusals(op), std::vector<std::string>{change_key});
}

struct RefusalCase {
    const char* what;
    Keys keys;
    std::vector<std::shared_ptr<sim::SimKey>> offered;  // the last one is accepted
    std::vector<std::string> shown;
};

// The parameter is an index into refusal_cases(), because RefusalCase holds vectors and shared
// pointers.
class AffectRefusal : public Affect, public ::testing::WithParamInterface<int> {};

// A function-local static is built on its first call. This lets the Range in
// INSTANTIATE_TEST_SUITE_P take its size during static initialisation without depending on the
// order of globals.
const std::vector<RefusalCase>& refusal_cases() {
    static const std::vector<RefusalCase> cases = {
        {"history key first", Keys::single, {key(0x0C, 1), key(0x01, 2)}, {family_refused}},
        {"history 16 key first", Keys::single, {key(0x0A, 1), key(0x01, 2)}, {family_refused}},
        {"INIT key first", Keys::single, {kind_key(4, 1), key(0x01, 2)}, {family_refused}},
        {"PROG key alone", Keys::single, {kind_key(0, 1), key(0x01, 2)}, {prog_single}},
        {"key already held", Keys::single, {key(0x01, 0x77), key(0x01, 2)}, {registered}},
        {"history key second",
         Keys::pair,
         {key(0x01, 1), key(0x0C, 2), key(0x01, 3)},
         {change_key, family_refused}},
        {"PROG with an access key",
         Keys::pair,
         {kind_key(0, 1), key(0x01, 2), kind_key(0, 3)},
         {change_key, prog_pair}},
        {"access key with a PROG",
         Keys::pair,
         {key(0x01, 1), kind_key(0, 2), key(0x01, 3)},
         {change_key, prog_pair}},
        {"same key twice",
         Keys::pair,
         {key(0x01, 1), key(0x01, 1), key(0x01, 3)},
         {change_key, same_serial}},
        {"second key already held",
         Keys::pair,
         {key(0x01, 1), key(0x01, 0x77), key(0x01, 3)},
         {change_key, registered}},
    };
    return cases;
}

TEST_P(AffectRefusal, ARefusedKeyIsToldAndAnotherOneIsAskedFor) {
    const RefusalCase& c = refusal_cases()[GetParam()];
    offer.keys.assign(c.offered.begin(), c.offered.end());
    // rom[1] is the low serial byte. stored_serial puts it last, at offset 5 of the key field.
    const std::uint8_t accepted = c.offered.back()->rom[1];
    ASSERT_EQ(run(c.keys), Affected::saved) << c.what;
    EXPECT_EQ(refusals(op), c.shown) << c.what;
    // The accepted key lands in the first key field for a single key. For a pair it lands in the
    // second field, because the pair's first key was accepted before the refusal.
    const std::size_t field = c.keys == Keys::single ? 16 : 28;
    EXPECT_EQ(added()[field + 5], accepted) << c.what;
    // Refused keys leave no extra record behind.
    EXPECT_EQ(nb_affec(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, AffectRefusal,
                         ::testing::Range(0, static_cast<int>(refusal_cases().size())));

TEST_F(Affect, PairsOfTheSameKindOrOfDifferentAccessFamiliesAreAccepted) {
    offer.keys = {kind_key(0, 1), kind_key(0, 2)};
    EXPECT_EQ(run(Keys::pair, "prog"), Affected::saved);
    offer.keys = {key(0x01, 3), kind_key(3, 4, 7)};
    EXPECT_EQ(run(Keys::pair, "mixte"), Affected::saved);
    // The two pairs add two records after DUPONT.
    EXPECT_EQ(nb_affec(), 3u);
    // Both PROG keys of the first pair are stored with the same family byte, 0x70.
    EXPECT_EQ(affec(1)[22], 0x70);
    EXPECT_EQ(affec(1)[34], 0x70);
}

TEST_F(Affect, ANameInUseOrABadDateKeepsTheDialogOpenWithoutReadingAKey) {
    offer.keys = {key(0x01, 1)};
    // "dupont" clashes with DUPONT once it is upper-cased.
    EXPECT_EQ(run(Keys::single, "dupont"), Affected::stay_open);
    // April has 30 days, so 31/04 is refused before any key is asked for.
    EXPECT_EQ(register_person(nullptr, {"X", "", "", "31/04/2013"}, Keys::single),
              Affected::stay_open);
    EXPECT_EQ(refusals(op), (std::vector<std::string>{" Appellation deja utilisée "_cp.c_str(),
                                                      " Date  Invalide "}));
    // The offered key is still there, which proves no key was read.
    EXPECT_EQ(offer.keys.size(), 1u);
    EXPECT_EQ(nb_affec(), 1u);
}

TEST_F(Affect, CancellingAPromptOrFindingNoLinkLeavesNoTrace) {
    offer.keys = {};  // the first prompt is cancelled
    EXPECT_EQ(run(Keys::single), Affected::left);
    offer.keys = {key(0x01, 1)};  // the second prompt is cancelled
    // With only one key on offer, the pair's second prompt finds nothing and is cancelled.
    EXPECT_EQ(run(Keys::pair), Affected::left);
    EXPECT_EQ(nb_affec(), 1u);
    // Leaving the dialog writes no file, unlike the saved case at 144.
    EXPECT_FALSE(std::filesystem::exists("warden2.gst"));
}

TEST(AffectWithoutReader, NoLinkEndsTheDialog) {
    TempWorkdir dir;
    ScriptedOperator op;
    sim::SimRig rig;  // no port at all
    // build_database with empty lists leaves an empty database, so nb_affec() below counts nothing
    // else.
    build_database({}, {}, {});
    EXPECT_EQ(register_person(nullptr, {"A", "", "", "1/1/2013"}, Keys::single), Affected::left);
    // The dialog ended before anything was saved.
    EXPECT_EQ(nb_affec(), 0u);
    EXPECT_FALSE(op.messages.empty());  // the link's own message
}

}  // namespace
}  // namespace warden::test
