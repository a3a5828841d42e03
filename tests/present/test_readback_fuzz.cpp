// Random configurations and histories, as a damaged key or a lock could leave them: every line
// is built within the image, with well-formed columns, and the image is never changed. The
// sanitizer build runs this to prove that no read leaves a buffer.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "db_fixtures.h"
#include "keylink/key_memory.h"
#include "present/config_lines.h"
#include "present/hist_lines.h"
#include "present/readback.h"
#include "present_fixture.h"

namespace warden::test {
namespace {

class ReadbackFuzz : public PresentTest {
protected:
    void SetUp() override {
        // A few holders whose serials the random images sometimes use.
        build_database({person_record("UN", 0x000000000001), person_record("DEUX", 0x0000000000FF),
                        person_record("TROIS", 0x000000000000)},
                       {}, {});
    }

    void random_image() {
        const int fill = static_cast<int>(rng() % 3);
        for (std::uint8_t& b : ram) {
            // Mostly small bytes, so that serials are often zero, held or 0x73-coded.
            b = fill == 0 ? static_cast<std::uint8_t>(rng())
                          : static_cast<std::uint8_t>(rng() % (fill == 1 ? 4 : 0x80));
        }
        static constexpr std::uint8_t markers[] = {0, 1, 8, 9, 9, 0xFF};
        config_ser[0] = markers[rng() % std::size(markers)];
        config_ser[1] = static_cast<std::uint8_t>(rng());
        config_ser[2] = static_cast<std::uint8_t>(rng() % 2 ? rng() : 1);
        static constexpr std::uint32_t locks[] = {0, 9, 10, 449, 450, 0xFFFFFFFF};
        nbr_ser = rng() % 2 ? locks[rng() % std::size(locks)] : static_cast<std::uint32_t>(rng());
        // The collection date went through verif_date.
        date_h = make_date(1 + static_cast<int>(rng() % 28), 1 + static_cast<int>(rng() % 12),
                           1997 + static_cast<int>(rng() % 100), static_cast<int>(rng() % 24),
                           static_cast<int>(rng() % 60));
    }

    // Half the histories get a write position inside or near their ring, so that events are
    // found; the others keep whatever the random bytes say.
    void plausible_write_position() {
        if (rng() % 2) return;
        const ring_layout ring = ring_layout_of(current_readback());
        const int address = ring.base + 2 + 9 * static_cast<int>(rng() % (ring.slot_count + 2)) +
                            static_cast<int>(rng() % 3) - 1;
        ram[0] = static_cast<std::uint8_t>(((address >> 8) & 0x7F) | (rng() % 2 ? 0x80 : 0));
        ram[1] = static_cast<std::uint8_t>(address);
    }

    static void expect_columns(const std::string& text, const std::uint8_t* stops) {
        EXPECT_EQ(stops[0], 0);
        for (int i = 1; i < 6; ++i) {
            EXPECT_LE(stops[i - 1], stops[i]) << i;
            EXPECT_LE(stops[i], text.size()) << i;
        }
    }

    std::mt19937 rng{20131407};
};

TEST_F(ReadbackFuzz, RandomHistoriesDecodeWithinTheirRing) {
    std::size_t all_events = 0;
    for (int round = 0; round < 300; ++round) {
        random_image();
        plausible_write_position();
        const std::vector<std::uint8_t> before(ram, ram + ram_size);
        std::string text;
        std::uint8_t stops[6];
        const readback_context rb = current_readback();
        hist_decoding state;
        if (history_needs_warning(rb)) {
            ASSERT_EQ(print_hist(text, stops, hist_warning, ram, rb, state), 1);
            EXPECT_EQ(text.size(), 72u);
        }
        std::size_t events = 0;
        for (std::uint16_t n = 0; print_hist(text, stops, n, ram, rb, state); ++n) {
            ++events;
            ASSERT_LE(events, 443u);
            EXPECT_EQ(text.size(), 72u) << round << " " << n;
            expect_columns(text, stops);
        }
        EXPECT_EQ(std::vector<std::uint8_t>(ram, ram + ram_size), before) << round;
        all_events += events;
    }
    EXPECT_GT(all_events, 10000u) << "the rounds must reach into the rings";
}

TEST_F(ReadbackFuzz, RandomConfigurationsShowWellFormedPairs) {
    for (int round = 0; round < 300; ++round) {
        random_image();
        const std::vector<std::uint8_t> before(ram, ram + ram_size);
        std::string text;
        std::uint8_t stops[6];
        std::size_t pairs = 0;
        const readback_context rb = current_readback();
        for (std::uint16_t n = 0; n < 400 && print_config(text, stops, n, ram, rb); ++n) {
            ++pairs;
            EXPECT_LE(text.size(), 72u) << round << " " << n;
            EXPECT_GE(text.size(), 48u) << round << " " << n;
            expect_columns(text, stops);
        }
        EXPECT_GE(pairs, 2u);
        EXPECT_LE(pairs, 322u);
        EXPECT_EQ(std::vector<std::uint8_t>(ram, ram + ram_size), before) << round;
        // Far past the last pair, and at the largest index, there is nothing.
        EXPECT_EQ(print_config(text, stops, 0xFFFF, ram, rb), 0);
    }
}

}  // namespace
}  // namespace warden::test
