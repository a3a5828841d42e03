/*
 * Tests that identify the key on the reader and list the banks of a history key, checked against
 * display strings built from a small database of one person and one lock. Before each test the
 * fixture plugs in reader 1 and builds that database. The identified helper places a key, opens
 * the port, runs lec_ident and only then calls identify_key.
 */
#include <gtest/gtest.h>

#include "base/bytes.h"
#include "db/records.h"
#include "db_fixtures.h"
#include "key_fixtures.h"
#include "keylink/com_port.h"
#include "keylink/key_memory.h"
#include "transfer/key_info.h"

namespace warden::test {
namespace {

class KeyInfo : public ::testing::Test {
protected:
    KeyInfo() {
        rig.plug_reader(1);
        // DUPONT holds a pair whose second key ends in 0x78.
        auto dupont = person_record("DUPONT", 0x060504030277);
        // The second key's serial is written over the record's key2 field, so it differs from the
        // first key only in its last byte; key(0x01, 0x78) below matches the second key, not the
        // first.
        const std::uint8_t second[6] = {6, 5, 4, 3, 2, 0x78};
        std::copy(second, second + 6, dupont.begin() + affec_rec::key2_serial);
        build_database({dupont}, {lock_record(0x20000005, "PORTE B")}, {});
    }
    ~KeyInfo() override { reset_database(); }

    // The key on the reader as lec_ident reads it.
    KeyIdentity identified(std::shared_ptr<sim::SimKey> k) {
        rig.place(std::move(k));
        EXPECT_NE(com_init(nullptr, 1), 0);
        EXPECT_EQ(lec_ident(nullptr), 0);
        return identify_key();
    }

    ScriptedOperator op;
    sim::SimRig rig;
};

TEST_F(KeyInfo, AnAccessKeyNamesItsHolder) {
    const KeyIdentity id = identified(key(0x01, 0x78));  // DUPONT's second key
    EXPECT_EQ(id.serial, "060504030278");
    EXPECT_EQ(id.family, "01 ");
    EXPECT_EQ(id.type, "ACCES    ");
    EXPECT_EQ(id.affectation, "Affectation :  DUPONT           ");
    EXPECT_EQ(id.etat, "");
}

TEST_F(KeyInfo, KindsOfTheMemoryFamily) {
    struct Case {
        std::uint8_t kind;
        std::uint8_t state;  // byte 32 of the key's memory
        std::string type;
        std::string affectation;
        std::string etat;
    };
    const Case cases[] = {
        {3, 0, "TITUL     N\xB0= 4660 ", "Affectation : Pas d'affectation ", ""},
        {4, 0xFF, "INIT     ", "Affectation :        5 Warden2  ", "Etat :  Initialisation valide"},
        {4, 0, "INIT     ", "Affectation :        5 Warden2  ",
         "Etat :  Initialisation devalid\xE9"
         "e"},
        {8, 0, "320clef  ", "Affectation :        5 Warden2  ", ""},
    };
    for (const Case& c : cases) {
        // Kind 3 gets a number with the high bit set, and its type line shows the low 16 bits,
        // 0x1234 = 4660, with no affectation. The other kinds show number 5 of lock 0x20000005
        // with Warden2.
        const std::uint32_t number = c.kind == 3 ? 0x80001234 : 0x20000005;
        auto k = kind_key(c.kind, 0x41, number);
        k->memory[32] = c.state;
        const KeyIdentity id = identified(k);
        EXPECT_EQ(id.family, "09 ") << int(c.kind);
        EXPECT_EQ(id.type, c.type) << int(c.kind);
        EXPECT_EQ(id.affectation, c.affectation) << int(c.kind);
        EXPECT_EQ(id.etat, c.etat) << int(c.kind);
    }
}

TEST_F(KeyInfo, TheBanksHoldingALocksData) {
    auto hist = key(0x0C, 0x51);
    auto bank = [&](int b, std::uint32_t lock, bool marker) {
        // Each bank is 2048 bytes: its first byte is set to 1, the four marker bytes sit at offset
        // 2038 and the lock number at 2044.
        hist->memory[b * 2048] = 1;
        const std::uint8_t m[4] = {0x55, 0xAA, 0xA5, 0x5A};
        if (marker) std::copy(m, m + 4, hist->memory.begin() + b * 2048 + 2038);
        put_u32(hist->memory.data() + b * 2048 + 2044, lock);
    };
    bank(0, 0x20000005, true);   // PORTE B
    bank(1, 0x30000099, true);   // a lock not in the database
    bank(2, 0x20000006, false);  // no marker: not a bank of data
    bank(3, 7, false);           // a number below 10 needs none
    rig.place(hist);
    ASSERT_NE(com_init(nullptr, 1), 0);

    // Bank 2 is dropped for lacking the marker, while bank 3, with lock 7, is kept without one. A
    // lock in the database shows its name; an unknown one shows its number, 0x99 = 153, and its
    // model.
    const std::vector<BankLine> banks = history_banks();
    ASSERT_EQ(banks.size(), 3u);
    EXPECT_EQ(banks[0].bank, 0);
    EXPECT_EQ(banks[0].text, "Serrure N\xB0: PORTE B");
    EXPECT_EQ(banks[1].bank, 1);
    EXPECT_EQ(banks[1].text, "     153 Wdn_lx2  ");
    EXPECT_EQ(banks[2].bank, 3);
    EXPECT_EQ(banks[2].text, "       7 Warden   ");
}

TEST_F(KeyInfo, AnEmptyHistoryKeyHasNoBank) {
    rig.place(key(0x0C, 0x52));
    ASSERT_NE(com_init(nullptr, 1), 0);
    EXPECT_TRUE(history_banks().empty());
}

}  // namespace
}  // namespace warden::test
