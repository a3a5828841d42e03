// Reads, page writes, bank markers and checks of key memory through both links.
#include <numeric>
#include <utility>
#include <vector>

#include "keylink/link.h"
#include "link_fixture.h"

namespace warden::test {
namespace {

using Copies = std::vector<std::pair<std::uint16_t, int>>;

class Memory : public OnLink {
protected:
    // The key gets a pattern of i*7 + (i>>8), so a byte taken from the wrong address shows; for
    // example address 0x1007 holds 0x1007*7 + 16, truncated to eight bits. lec_ident must succeed
    // before the memory calls will run.
    void SetUp() override {
        OnLink::SetUp();
        key = rig.place(0x0C, serial_a);
        for (std::size_t i = 0; i < key->memory.size(); ++i)
            key->memory[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
        ASSERT_EQ(lec_ident(nullptr), 0);
    }

    // A recognisable image in ram, with the bytes the box dialogue uses among the data.
    static void fill_ram(int start, int end) {
        for (int i = start; i < end; ++i)
            ram[i] = static_cast<std::uint8_t>(i * 13 + 1);
        ram[start] = 0xA5;
        ram[start + 1] = 0xAA;
        ram[start + 2] = 0x55;
    }

    std::shared_ptr<sim::SimKey> key;
    int window = 0;  // an owner for the operations that show progress
};

TEST_P(Memory, ReadsAWholeKeyWithItsSumSilently) {
    // With silent_read and no title, the whole 8192-byte key lands in ram, sum_1 holds its
    // eight-bit sum, and no progress is shown.
    ASSERT_EQ(lec_ram_clef(silent_read, 0, 8192, nullptr), reset_key);
    EXPECT_TRUE(std::equal(key->memory.begin(), key->memory.end(), ram));
    EXPECT_EQ(sum_1, static_cast<std::uint8_t>(
                         std::accumulate(key->memory.begin(), key->memory.end(), 0u)));
    EXPECT_TRUE(op.progress.empty());
}

TEST_P(Memory, ReadsARangeToTheStartOfRam) {
    // The 36 bytes from 0x7F0, crossing 0x800, land at ram[0]; ram[36] keeps the zero left by
    // reset_key_memory.
    ASSERT_EQ(lec_ram_clef(silent_read, 0x7F0, 0x800 + 20, nullptr), reset_key);
    EXPECT_TRUE(std::equal(key->memory.begin() + 0x7F0, key->memory.begin() + 0x814, ram));
    EXPECT_EQ(ram[36], 0);
}

TEST_P(Memory, ATitledReadShowsProgressAndStopsWhenCancelled) {
    // A titled read of 640 bytes opens a window and shows a bar of 10, taking ten steps and ten
    // pumps. Cancelling at the third pump leaves bytes 0..127, two 64-byte steps, read and the
    // window closed.
    ASSERT_EQ(lec_ram_clef(&window, 0, 640, "Lecture Configuration"), reset_key);
    EXPECT_EQ(op.progress, (std::vector<std::string>{"open 18", "text Lecture Configuration",
                                                     "bar 10", "close"}));
    EXPECT_EQ(op.steps, 10);
    EXPECT_EQ(op.pumps, 10);

    reset_key_memory();
    op.progress.clear();
    op.steps = 0;
    op.pumps = 0;
    op.cancel_at_pump = 3;
    EXPECT_EQ(lec_ram_clef(&window, 0, 640, "Lecture Configuration"), -1);
    EXPECT_EQ(op.progress.back(), "close");
    EXPECT_EQ(ram[127], key->memory[127]);
    EXPECT_EQ(ram[128], 0);  // nothing read after the cancel
}

TEST_P(Memory, WritesPagePiecesFromMidPageToTheEndOfTheRange) {
    // Pieces follow 32-byte pages. 0x1008..0x101F makes 24 bytes, then two full pages of 32, and
    // 100 - 24 - 64 leaves 12.
    const int start = 40, end = 140, address = 0x1000 + 8, sum_index = 100;
    fill_ram(0, 200);
    ram[sum_index] = 0x99;
    std::vector<std::uint8_t> sent(ram + start, ram + end);
    op.cancel_at_pump = 1;  // the window stays alive, but a write is not cancellable
    ASSERT_EQ(writ_clef_64K(&window, start, end, address, sum_index), 1);
    EXPECT_EQ(key->copies, (Copies{{0x1008, 24}, {0x1020, 32}, {0x1040, 32}, {0x1060, 12}}));
    EXPECT_EQ(op.steps, 4);
    EXPECT_EQ(op.pumps, 1);  // the pump runs until the operator presses the button
    // The sum byte went out holding the sum of the bytes sent before it; in ram it goes on
    // to count the rest.
    const auto before = static_cast<std::uint8_t>(
        std::accumulate(sent.begin(), sent.begin() + (sum_index - start), 0u));
    const auto all = static_cast<std::uint8_t>(
        before + std::accumulate(sent.begin() + (sum_index - start) + 1, sent.end(), 0u));
    // The expected image puts the partial sum into the sum slot, because that is what was sent
    // there.
    sent[sum_index - start] = before;
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), key->memory.begin() + address));
    EXPECT_EQ(ram[sum_index], all);
    // The bytes on each side of the written range keep their pattern, for example 0x1007*7 +
    // (0x1007>>8) = ...*7 + 16.
    EXPECT_EQ(key->memory[address - 1], static_cast<std::uint8_t>((address - 1) * 7 + 16));
    EXPECT_EQ(key->memory[address + 100], static_cast<std::uint8_t>((address + 100) * 7 + 16));
}

TEST_P(Memory, ARangeShorterThanTheRestOfItsPageIsOnePiece) {
    fill_ram(0, 16);
    const std::uint8_t sum_before = ram[15];
    // 0x25..0x28 lies inside the page 0x20..0x3F, so the range is a single 4-byte copy.
    ASSERT_EQ(writ_clef_64K(nullptr, 5, 9, 0x25, 15), 1);
    EXPECT_EQ(key->copies, (Copies{{0x25, 4}}));
    EXPECT_TRUE(std::equal(ram + 5, ram + 9, key->memory.begin() + 0x25));
    // Without an owner the sum byte is not zeroed first.
    EXPECT_EQ(ram[15], static_cast<std::uint8_t>(sum_before + ram[5] + ram[6] + ram[7] + ram[8]));
}

TEST_P(Memory, APieceThatReadsBackWrongIsRewrittenAndItsBytesCountOnce) {
    fill_ram(0, 64);
    // This page reads back wrong once and is rewritten. The sum stored at offset 40 is still the
    // plain sum of ram[0..39], so the retried bytes were counted only once.
    key->pages_garbled[0x200 / 32] = 1;
    ASSERT_EQ(writ_clef_64K(&window, 0, 64, 0x200, 40), 1);
    std::uint8_t sum = 0;
    for (int i = 0; i < 40; ++i)
        sum = static_cast<std::uint8_t>(sum + ram[i]);
    EXPECT_EQ(key->memory[0x200 + 40], sum);
    EXPECT_EQ(key->copies, (Copies{{0x200, 32}, {0x220, 32}}));
}

TEST_P(Memory, APageFailingFiveTimesFailsTheWrite) {
    fill_ram(0, 96);
    // The second page fails five times, so the write returns 0 and stops after the first page's
    // copy.
    key->pages_garbled[0x220 / 32] = 5;
    EXPECT_EQ(writ_clef_64K(&window, 0, 96, 0x200, 95), 0);
    EXPECT_EQ(key->copies, (Copies{{0x200, 32}}));
}

TEST_P(Memory, APageTheKeyDidNotCopyIsWrittenAgainNotReportedDone) {
    fill_ram(0, 64);
    // A page that fails to copy twice is retried until it succeeds, but one that fails five times
    // fails the whole write.
    key->pages_not_copying[0x200 / 32] = 2;
    ASSERT_EQ(writ_clef_64K(&window, 0, 64, 0x200, 63), 1);
    EXPECT_TRUE(std::equal(ram, ram + 63, key->memory.begin() + 0x200));
    key->pages_not_copying[0x400 / 32] = 5;
    EXPECT_EQ(writ_clef_64K(&window, 0, 64, 0x400, 63), 0);
}

TEST_P(Memory, AKeyTakenAwayMidWriteFailsIt) {
    fill_ram(0, 256);
    // The key leaves the bus after 100 bytes. The first write fails with 0, and later calls return
    // the reset code itself: reset_no_key with no key, and reset_silent with a mute adapter.
    rig.bus.remove_after_bytes = 100;
    EXPECT_EQ(writ_clef_64K(&window, 0, 256, 0, 255), 0);
    EXPECT_EQ(writ_clef_64K(&window, 0, 256, 0, 255), reset_no_key);
    rig.faults(1).mute = true;
    EXPECT_EQ(writ_clef_64K(&window, 0, 256, 0, 255), reset_silent);
}

TEST_P(Memory, VerfSumComparesOneByte) {
    key->memory[0x123] = 0x42;
    // verf_sum returns 2 when the byte matches, -1 when it differs, and the reset code when no key
    // is present.
    EXPECT_EQ(verf_sum(0x123, 0x42), 2);
    EXPECT_EQ(verf_sum(0x123, 0x43), -1);
    rig.remove();
    EXPECT_EQ(verf_sum(0x123, 0x42), reset_no_key);
}

TEST_P(Memory, ReadsTheLockNumberOfABankUnlessTheBankIsEmpty) {
    // The bank's tail sits at base + offset. Its first four bytes go to code_verf, and bytes 6..9
    // are read low byte first: 0x78, 0x56, 0x34, 0x32 gives 0x32345678. A zero marker at base
    // returns 0 and leaves both outputs untouched.
    const int base = 0x800, offset = 0x7F0;
    const std::vector<std::uint8_t> tail{'V', 'E', 'R', 'F', 0x11, 0x22, 0x78, 0x56, 0x34, 0x32};
    std::copy(tail.begin(), tail.end(), key->memory.begin() + base + offset);
    key->memory[base] = 1;
    ASSERT_EQ(lec_nbr_ser(base, offset), 2);
    EXPECT_EQ(nbr_ser, 0x3234'5678u);
    EXPECT_TRUE(std::equal(code_verf, code_verf + 4, tail.begin()));

    key->memory[base] = 0;
    nbr_ser = 7;
    code_verf[0] = 9;
    EXPECT_EQ(lec_nbr_ser(base, offset), 0);
    EXPECT_EQ(nbr_ser, 7u);
    EXPECT_EQ(code_verf[0], 9);
}

TEST_P(Memory, ClearsTheFiveBankMarkers) {
    for (const int bank : {0, 0x800, 0x1000, 0x1800})
        key->memory[bank] = 0x5A;
    // Five one-byte copies zero the markers at 0x0000, 0x0800, 0x1000, 0x1800 and 0x2000. Byte 1
    // keeps its pattern value 1*7 = 7, which shows only the marker byte was written.
    ASSERT_EQ(rst_clef_64k(), 1);
    for (const int bank : {0, 0x800, 0x1000, 0x1800})
        EXPECT_EQ(key->memory[bank], 0) << bank;
    EXPECT_EQ(key->copies,
              (Copies{{0x0000, 1}, {0x0800, 1}, {0x1000, 1}, {0x1800, 1}, {0x2000, 1}}));
    EXPECT_EQ(key->memory[1], 7);
}

TEST_P(Memory, AMarkerThatWillNotClearStopsTheErase) {
    // The marker at 0x1000 never copies, so the erase returns 0 after the first two markers; with
    // no key it returns reset_no_key.
    key->pages_not_copying[0x1000 / 32] = 5;
    EXPECT_EQ(rst_clef_64k(), 0);
    EXPECT_EQ(key->copies, (Copies{{0x0000, 1}, {0x0800, 1}}));
    rig.remove();
    EXPECT_EQ(rst_clef_64k(), reset_no_key);
}

WARDEN_ON_BOTH_LINKS(Memory);

}  // namespace
}  // namespace warden::test
