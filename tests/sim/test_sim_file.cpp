/*
 * Tests the text file that saves a simulated installation. Saving writes one line each for the
 * version, the clock, each key, its non-zero memory, the reader, each lock and the end mark.
 * Loading rebuilds the installation from that file. A missing file leaves the installation as it
 * was. A damaged file is set aside and the installation starts empty, and a newer version is left
 * untouched. The helpers read and write the file raw, in binary, so the expected texts compare
 * byte for byte.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "sim/sim_file.h"
#include "workdir.h"

namespace warden::sim {
namespace {

namespace fs = std::filesystem;

// The moment 17/02/2025 10:40 as a minute count from 01/01/1970 00:00; parse_clock gives an
// optional, taken without a check since this date is valid.
const std::int64_t noon = *parse_clock("17/02/2025", "10:40");

// A missing file gives an empty string, since the unopened stream yields no characters.
std::string file_text(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces any earlier simulation file; the temporary stream closes, and so flushes, at the end of
// the statement.
void put_file(const std::string& text) {
    std::ofstream(std::string(sim_file_name), std::ios::binary) << text;
}

class SimFileTest : public testing::Test {
protected:
    test::TempWorkdir dir;
};

TEST_F(SimFileTest, TheFileIsSmallAndReadable) {
    SimInstallation site(noon);
    site.create_key(0x01);
    site.create_kind_key({0x03, 1234});
    auto memory = site.create_key(0x0C);
    memory->memory[0xA0] = 0x20;
    memory->memory[0xA3] = 0x2A;
    site.place(memory);
    ASSERT_TRUE(save_installation(site));
    EXPECT_EQ(file_text(sim_file_name),
              "simulation-warden 1\n"
              "horloge 17/02/2025 10:40\n"
              "clef 01 000010000001\n"
              "clef 09 000010000002\n"
              "memoire 0000 000000000000"
              "03"
              "000004D2" +
                  std::string(2 * 21, '0') +
                  "\n"
                  "clef 0C 000010000003\n"
                  "memoire 00A0 2000002A" +
                  std::string(2 * 28, '0') +
                  "\n"
                  "lecteur 000010000003\n"
                  "fin\n");
    // The save leaves no file of that name beside the result.
    EXPECT_FALSE(fs::exists(std::string(sim_file_name) + ".new"));
}

TEST_F(SimFileTest, ARoundTripGivesTheInstallationAsItWasLeft) {
    std::string saved;
    {
        SimInstallation site(noon);
        site.create_key(0x01);
        auto titul = site.create_kind_key({0x03, 77});
        auto hist16 = site.create_key(0x0A);
        auto hist64 = site.create_key(0x0C);
        // Each byte is i * 7 + 1 cut to 8 bits, so almost every byte is non-zero; for instance
        // byte 8191 is 57338 mod 256 = 250.
        for (std::size_t i = 0; i < hist64->memory.size(); ++i)
            hist64->memory[i] = static_cast<std::uint8_t>(i * 7 + 1);
        hist16->memory.back() = 0x5A;
        site.place(titul);
        SimLock* lock = site.create_lock(0x20000000 | 1234);
        site.create_lock(0x30000000 | 7);
        lock->present(*titul);
        site.cable(lock);
        site.advance(3 * 1440 + 5);
        ASSERT_TRUE(save_installation(site));
        // Taken before the installation goes, to compare with the text of the loaded one.
        saved = installation_text(site);
    }
    // Started at clock 0 so that the clock checked below can only come from the file: 17/02 10:40
    // plus 3 days and 5 minutes.
    SimInstallation again(0);
    const SimLoad load = load_installation(again);
    ASSERT_EQ(load.status, SimFile::read);
    EXPECT_EQ(installation_text(again), saved);
    EXPECT_EQ(clock_text(again.clock()), "20/02/2025 10:45");
    // Creation order: [0] family 01, [1] the holder, [2] 0A, [3] 0C, then serials 5 and 6 for the
    // first lock and 7 and 8 for the second.
    ASSERT_EQ(again.keys().size(), 8u);  // and the PROG pairs of the two locks
    EXPECT_EQ(again.on_reader(), again.keys()[1]);
    EXPECT_EQ(kind_of(*again.keys()[1])->number, 77u);
    EXPECT_EQ(again.keys()[2]->memory.back(), 0x5A);
    EXPECT_EQ(again.keys()[3]->memory[8191], static_cast<std::uint8_t>(8191 * 7 + 1));
    ASSERT_EQ(again.locks().size(), 2u);
    SimLock& lock = *again.locks()[0];
    EXPECT_EQ(again.cabled(), &lock);
    EXPECT_EQ(lock.number, 0x20000000u | 1234);
    EXPECT_EQ(lock.serial(0), serial_bytes(0x000010000005));
    EXPECT_EQ(lock.serial(1), serial_bytes(0x000010000006));
    // One event: the holder key refused at 10:40, its minute counter, and then the clock moved.
    EXPECT_EQ(lock.minutes, static_cast<std::uint16_t>(noon + 3 * 1440 + 5));
    EXPECT_EQ(lock.memory[lock_map::history + 2] | lock.memory[lock_map::history + 3] << 8,
              static_cast<std::uint16_t>(noon));
    // New keys go on counting from the highest serial kept.
    EXPECT_EQ(serial_value(*again.create_key(0x01)), 0x000010000009u);
}

// A lock number already used gives nullptr and creates nothing, so only the first lock's two kind
// 0 keys exist. Their serials sit at slots 0 and 1 of the lock. The lock's minutes counter keeps
// 16 bits: advancing 65536 + 90 minutes moves it by 90, while the installation clock keeps the
// full count.
TEST_F(SimFileTest, ALockIsMadeWithItsProgPairAndFollowsTheClock) {
    SimInstallation site(noon);
    SimLock* lock = site.create_lock(0x20000000 | 42);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(site.create_lock(0x20000000 | 42), nullptr);
    ASSERT_EQ(site.keys().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(kind_of(*site.keys()[i])->kind, 0);
        EXPECT_EQ(lock->find(serial_bytes(serial_value(*site.keys()[i]))), i);
    }
    EXPECT_EQ(lock->minutes, static_cast<std::uint16_t>(noon));
    site.advance(65536 + 90);
    EXPECT_EQ(lock->minutes, static_cast<std::uint16_t>(noon + 90));
    EXPECT_EQ(site.clock(), noon + 65536 + 90);
}

// With no file the status is absent and the installation keeps its clock and its empty key list.
TEST_F(SimFileTest, NoFileStartsAnEmptyInstallation) {
    SimInstallation site(noon);
    EXPECT_EQ(load_installation(site).status, SimFile::absent);
    EXPECT_TRUE(site.keys().empty());
    EXPECT_EQ(site.clock(), noon);
}

// A valid version line and clock, used as the prefix of most damaged cases.
constexpr std::string_view good_head = "simulation-warden 1\nhorloge 17/02/2025 10:40\n";

struct Damage {
    const char* what;
    std::string text;
};

// In every case the file is renamed aside with its bytes unchanged, no simulation file remains and
// nothing is loaded. For "past the memory", the 32 bytes at 07F0 would end at 0810. "counter past
// 16 bits" uses 65536, one more than a 16-bit counter holds. 31/02 and a file without its fin line
// are both refused.
TEST_F(SimFileTest, ADamagedFileIsSetAsideAndTheInstallationStartsEmpty) {
    const std::string head(good_head);
    const std::vector<Damage> cases = {
        {"empty", ""},
        {"not this file", "Bonjour\n"},
        {"cut before its end", head + "clef 01 000010000001\n"},
        {"unknown line", head + "porte 12\nfin\n"},
        {"unknown family", head + "clef 33 000010000001\nfin\n"},
        {"short serial", head + "clef 01 10000001\nfin\n"},
        {"odd hexadecimal", head + "clef 0C 000010000001\nmemoire 0000 ABC\nfin\n"},
        {"past the memory",
         head + "clef 0A 000010000001\nmemoire 07F0 " + std::string(2 * 32, '1') + "\nfin\n"},
        {"memory of an access key", head + "clef 01 000010000001\nmemoire 0000 01\nfin\n"},
        {"memory before any key", head + "memoire 0000 01\nfin\n"},
        {"two keys of one serial", head + "clef 01 000010000001\nclef 0C 000010000001\nfin\n"},
        {"reader holds no known key", head + "lecteur 000010000009\nfin\n"},
        {"impossible date", "simulation-warden 1\nhorloge 31/02/2025 10:40\nfin\n"},
        {"no clock", "simulation-warden 1\nfin\n"},
        {"line after the end", head + "fin\nclef 01 000010000001\n"},
        {"lock value cut short", head + "serrure 2000 compteur 5\nfin\n"},
        {"counter past 16 bits", head + "serrure 20000001 compteur 65536\nfin\n"},
        {"two locks of one value",
         head + "serrure 20000001 compteur 5\nserrure 20000001 compteur 6\nfin\n"},
        {"lock memory past its end", head + "serrure 20000001 compteur 5\nmemoire 1FE0 " +
                                         std::string(2 * 32, '1') + "\nfin\n"},
        {"box cabled to no known lock",
         head + "serrure 20000001 compteur 5\nboitier 20000002\nfin\n"},
    };
    for (const Damage& damage : cases) {
        // Failures in the loop name the case that produced them.
        SCOPED_TRACE(damage.what);
        put_file(damage.text);
        SimInstallation site(noon);
        const SimLoad load = load_installation(site);
        EXPECT_EQ(load.status, SimFile::damaged);
        EXPECT_EQ(load.aside, "simulation.txt.endommage");
        EXPECT_FALSE(fs::exists(sim_file_name));
        EXPECT_EQ(file_text(load.aside), damage.text);
        EXPECT_TRUE(site.keys().empty());
        EXPECT_EQ(site.on_reader(), nullptr);
        // Removing the set-aside file lets the next case get the plain name again; otherwise it
        // would get the .2 name shown in the next test.
        fs::remove(load.aside);
    }
}

// The first damaged file is kept and the second takes the next free name with a numbered suffix.
TEST_F(SimFileTest, ASecondDamagedFileDoesNotTakeThePlaceOfTheFirst) {
    put_file("premier\n");
    {
        SimInstallation site(noon);
        EXPECT_EQ(load_installation(site).aside, "simulation.txt.endommage");
    }
    put_file("second\n");
    SimInstallation site(noon);
    EXPECT_EQ(load_installation(site).aside, "simulation.txt.endommage.2");
    EXPECT_EQ(file_text("simulation.txt.endommage"), "premier\n");
    EXPECT_EQ(file_text("simulation.txt.endommage.2"), "second\n");
}

// A version above 1 is not read: the status is newer, the file stays in place unchanged and no key
// is loaded.
TEST_F(SimFileTest, AFileOfANewerVersionIsLeftAsItIs) {
    const std::string text = "simulation-warden 2\nhorloge 17/02/2025 10:40\ngrille 4\nfin\n";
    put_file(text);
    SimInstallation site(noon);
    EXPECT_EQ(load_installation(site).status, SimFile::newer);
    EXPECT_EQ(file_text(sim_file_name), text);
    EXPECT_TRUE(site.keys().empty());
}

// Checks the round trip at 0, at noon and at 31,000,000 minutes. 29/02/2025 is refused since 2025
// is not a leap year, and 24:00 is refused as an hour. 29/02/2024 23:59 is accepted.
TEST_F(SimFileTest, TheClockReadsAsItIsWritten) {
    for (const std::int64_t minutes : {std::int64_t{0}, noon, std::int64_t{31'000'000}}) {
        const std::string text = clock_text(minutes);
        EXPECT_EQ(parse_clock(text.substr(0, 10), text.substr(11)), minutes) << text;
    }
    EXPECT_EQ(clock_text(0), "01/01/1970 00:00");
    EXPECT_FALSE(parse_clock("29/02/2025", "10:00"));
    EXPECT_FALSE(parse_clock("28/02/2025", "24:00"));
    EXPECT_TRUE(parse_clock("29/02/2024", "23:59"));
}

}  // namespace
}  // namespace warden::sim
