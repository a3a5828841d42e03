// Programming a lock by memory key: the image written on the key, the key presented to the
// simulated lock, and the lock read back through the box.
#include <algorithm>
#include <string>

#include "base/cp1252.h"
#include "present/config_lines.h"
#include "transfer/lock_transfer.h"
#include "transfer_fixture.h"

namespace warden::test {
namespace {

class KeyTransfer : public TransferSite {
protected:
    // Reader 1 holds the memory key, and the box cabled on 2 is what lec_habil_boitier reads the
    // programmed lock back through.
    KeyTransfer() {
        rig.plug_reader(1);
        cable_box(2);
    }

    std::shared_ptr<sim::SimKey> memory_key() {
        return rig.place(0x0C, {0x31, 0x32, 0x33, 0x34, 0x35, 0x36});
    }
};

// The sum of the bytes written from 164 on: the type map and the six planes of 640 slots.
std::uint8_t written_sum(const std::vector<std::uint8_t>& bytes) {
    // The uint8_t cast makes the sum modulo 256. The map runs from 164 to 323 and plane p starts
    // at 328 + 644 p, so 324..327 and the four bytes after each 640-slot plane stay out of the
    // sum. Plane 5 starts at 3548 and ends at 4187, just before the sum byte at 4188.
    std::uint8_t sum = 0;
    auto add = [&](std::size_t from, std::size_t count) {
        for (std::size_t i = from; i < from + count; ++i)
            sum = static_cast<std::uint8_t>(sum + bytes[i]);
    };
    add(164, 160);
    for (std::size_t p = 0; p < 6; ++p)
        add(328 + 644 * p, 640);
    return sum;
}

TEST_F(KeyTransfer, TheKeyCarriesTheImageWithItsSumAndTheLockTakesItIn) {
    auto key = memory_key();
    // Filling the key with 0xEE makes every byte the transfer leaves alone recognisable.
    std::fill(key->memory.begin(), key->memory.end(), 0xEE);
    ASSERT_TRUE(tfr_sur_clef(owner));
    EXPECT_TRUE(op.messages.empty());
    EXPECT_EQ(op.progress.front(), "open 124");
    EXPECT_EQ(op.progress[1], "text Ecriture sur Clef ");
    EXPECT_EQ(op.progress[2], "bar 139");
    EXPECT_EQ(op.progress.back(), "close");
    // Bytes 160..4188 written, the rest as it was.
    EXPECT_EQ(key->memory[159], 0xEE);
    EXPECT_EQ(key->memory[4189], 0xEE);
    EXPECT_EQ(std::vector<std::uint8_t>(key->memory.begin() + 160, key->memory.begin() + 164),
              (std::vector<std::uint8_t>{0x20, 0x00, 0x01, 0x23}));
    // The byte just past the last plane, 4188, holds the sum of the map and the planes.
    EXPECT_EQ(key->memory[4188], written_sum(key->memory));
    // The gaps 324..327 and the plane tails are left as they were.
    EXPECT_EQ(key->memory[325], 0xEE);
    EXPECT_EQ(transfer_date(), today);
    // The last range goes out last, its last piece holding the sum byte.
    EXPECT_EQ(key->copies.back().first + key->copies.back().second - 1, 4188);

    // The key then goes to the simulated lock, which must take it in. The box reading must bring
    // the lock's first 4192 bytes back into ram unchanged.
    EXPECT_EQ(lock.present(*key), sim::Presented::programmed);
    ASSERT_TRUE(lec_habil_boitier(owner));
    EXPECT_TRUE(std::equal(lock.memory.begin(), lock.memory.begin() + 4192, ram));
}

TEST_F(KeyTransfer, TheLockProgrammedByKeyListsThePersonsBackThroughTheBox) {
    build_database(
        {person_record("DUPONT", 0x060504030201), person_record("MARTIN", 0x0A0B0C0D0E0F)},
        {lock_record(site_lock, "PORTE", 0x22)}, {{1, 0}});
    auto key = memory_key();
    ASSERT_TRUE(tfr_sur_clef(owner));
    EXPECT_EQ(lock.present(*key), sim::Presented::programmed);
    ASSERT_TRUE(lec_habil_boitier(owner));
    std::string text;
    // Only MARTIN, person 1, is linked to the lock, so DUPONT never appears. The line at index 2
    // names MARTIN, and index 3 returns 0, the end of the list.
    ASSERT_EQ(print_config(text, nullptr, 2, std::span(ram, 4192), current_readback()), 1);
    EXPECT_EQ(text.substr(0, 18), " MARTIN           ");
    EXPECT_EQ(print_config(text, nullptr, 3, std::span(ram, 4192), current_readback()), 0);
}

TEST_F(KeyTransfer, ALockWhoseImageWouldLeavePersonsOutIsNotWrittenOnTheKey) {
    std::vector<std::vector<std::uint8_t>> persons;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> links;
    // 321 linked persons is one more than the 320 an image holds. The transfer stops with one
    // message before any copy, and the date is not set.
    for (std::uint16_t n = 0; n < 321; ++n) {
        persons.push_back(person_record("P" + std::to_string(n), 0x100000 + n));
        links.emplace_back(n, 0);
    }
    build_database(persons, {lock_record(site_lock, "PORTE", 0x22)}, links);
    auto key = memory_key();
    EXPECT_FALSE(tfr_sur_clef(owner));
    ASSERT_EQ(op.messages.size(), 1u);
    EXPECT_TRUE(key->copies.empty());
    EXPECT_EQ(transfer_date(), no_date);
}

TEST_F(KeyTransfer, APageThatNeverCopiesIsAWriteErrorAndTheDateStays) {
    auto key = memory_key();
    std::fill(key->memory.begin(), key->memory.end(), 0xEE);
    // The page holding byte 1616, the start of plane 2, is 1616 / 32 = 50.
    key->pages_not_copying[(328 + 644 * 2) / 32] = 5;
    EXPECT_FALSE(tfr_sur_clef(owner));
    EXPECT_EQ(op.texts(), std::vector<std::string>{" Erreur d'ecriture ,"});
    EXPECT_EQ(transfer_date(), no_date);
    EXPECT_EQ(op.progress.back(), "close");
    // The half-written key is refused by the lock.
    EXPECT_EQ(lock.present(*key), sim::Presented::refused_image);
}

TEST_F(KeyTransfer, AKeyPulledAwayMidwayIsAWriteError) {
    memory_key();
    // The bus loses the key after 2000 bytes, partway through the write.
    rig.bus.remove_after_bytes = 2000;
    EXPECT_FALSE(tfr_sur_clef(owner));
    EXPECT_EQ(op.texts(), std::vector<std::string>{" Erreur d'ecriture ,"});
    EXPECT_EQ(transfer_date(), no_date);
}

TEST_F(KeyTransfer, OnlyAMemoryKeyOfEightKilobytesIsWritten) {
    for (const std::uint8_t family : {0x01, 0x0A}) {
        // The messages are cleared on each pass so op.texts() holds only this family's refusal.
        op.messages.clear();
        rig.place(family, {0x41, 2, 3, 4, 5, 6});
        EXPECT_FALSE(tfr_sur_clef(owner));
        EXPECT_EQ(op.texts(),
                  std::vector<std::string>{
                      " Clef refusée , la programmation demande une clef mémoire (famille 0C) "_cp
                          .c_str()});
        EXPECT_EQ(transfer_date(), no_date);
    }
}

TEST_F(KeyTransfer, ALockOfAnotherModelIsRefusedBeforeTheKeyIsRead) {
    build_database({}, {lock_record(0x3000'0123, "PORTE"), lock_record(0x0000'0007, "VIEILLE")},
                   {});
    // Record 1 is VIEILLE, lock 7, of another model. A bus reset count of 0 shows the key was
    // never touched.
    set_current_record(1);
    memory_key();
    EXPECT_FALSE(tfr_sur_clef(owner));
    EXPECT_EQ(op.texts(), (std::vector<std::string>{
                              " La fonction programmation par clef n'est disponible que sur "
                              "Warden2 ou Wdn_lx2"}));
    EXPECT_EQ(rig.bus.resets, 0);
}

TEST_F(KeyTransfer, AMemoryKeyPulledFromTheLockEarlyLeavesItsConfigurationAsItWas) {
    auto key = memory_key();
    ASSERT_TRUE(tfr_sur_clef(owner));
    const std::vector<std::uint8_t> before(lock.memory.begin(), lock.memory.begin() + 4192);
    // The fault makes the next presentation lose the key after 1000 bytes. The lock must keep its
    // earlier configuration, compared over the first 4192 bytes.
    lock.faults.key_pulled_after_bytes = 1000;
    EXPECT_EQ(lock.present(*key), sim::Presented::refused_image);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), lock.memory.begin()));
}

}  // namespace
}  // namespace warden::test
