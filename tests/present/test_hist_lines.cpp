/*
 * Tests print_hist and event_lines, which decode a lock's event ring. Bytes 0 and 1 of the image
 * are the write position, a lock address whose top bit marks a ring that has wrapped; records of 9
 * bytes follow, each a 16-bit counter and a 6-byte serial stored low byte first, around a code
 * byte. Lines come newest first: key events show name, serial, type, a mark, a date and a sequence
 * number, while special codes give message lines. Dates walk back from the collection date by
 * counter differences, and hist_decoding carries the time-lost flag from one call to the next.
 * lines() keeps calling until print_hist returns 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "db_fixtures.h"
#include "keylink/key_memory.h"
#include "present/hist_lines.h"
#include "present/readback.h"
#include "present_fixture.h"

namespace warden::test {
namespace {

// The four sources of a history: header bytes, lock value, ring base and slot count.
struct Source {
    // header0 and header1 go to config_ser[0] and [1]; base is the lock address of the ring, slots
    // its record count.
    std::uint8_t header0, header1;
    std::uint32_t lock;
    int base, slots;
};
// Each source pairs header bytes and lock number with the base and slot count the tests expect:
// header byte 1 set to 0x08 gives the long ring, and lock 9 and lock 10 give different bank rings.
constexpr Source full_long{9, 0x08, 1234, 0x1060, 443};
constexpr Source full_short{9, 0x00, 1234, 0x1060, 112};
constexpr Source bank_small_lock{1, 0x08, 9, 0x400, 113};
constexpr Source bank{1, 0x08, 10, 0x403, 112};

// The 20 characters printed in place of a date once time is lost.
const std::string question_date = " ?\?/?\?/?\?\?\?  ?\?H ?\? ";

class HistLines : public PresentTest {
protected:
    void use(const Source& s) {
        source = s;
        config_ser[0] = s.header0;
        config_ser[1] = s.header1;
        nbr_ser = s.lock;
    }

    // The write position: the lock address of the slot the next event takes.
    void write_position(int offset, bool wrapped) {
        const int address = source.base + offset;
        // The address keeps 15 bits; for base 0x1060 and offset 29 the bytes are 0x10 and 0x7D,
        // with 0x80 added to the first when wrapped.
        ram[0] = static_cast<std::uint8_t>(((address >> 8) & 0x7F) | (wrapped ? 0x80 : 0));
        ram[1] = static_cast<std::uint8_t>(address);
    }

    // Event record in ring slot j; the serial is given most significant byte first.
    void event(int j, std::uint16_t counter, std::uint8_t code, std::uint64_t serial) {
        // Slot j sits at offset 2 + 9 * j, the same distance from the base in lock addresses, so
        // offset 2 is the first record.
        std::uint8_t* e = ram + 2 + 9 * j;
        e[0] = static_cast<std::uint8_t>(counter);
        e[1] = static_cast<std::uint8_t>(counter >> 8);
        e[2] = code;
        for (int k = 0; k < 6; ++k)
            e[3 + k] = static_cast<std::uint8_t>(serial >> (8 * k));
    }

    // Lines for n = first, first + 1 ... until the first 0, with their stops.
    std::vector<std::string> lines(std::uint16_t first = 0,
                                   std::vector<std::vector<int>>* all_stops = nullptr) {
        std::vector<std::string> out;
        for (std::uint16_t n = first;; ++n) {
            std::string text;
            std::uint8_t stops[7];
            std::fill_n(stops, 7, 0xEE);
            if (!print_hist(text, stops, n, ram, current_readback(), state)) break;
            EXPECT_EQ(stops[6], 0xEE);
            out.push_back(text);
            if (all_stops) all_stops->push_back(std::vector<int>(stops, stops + 6));
            // hist_warning is a line number of its own; after it the loop goes on from 0, as -1
            // becomes 0 when incremented.
            if (n == hist_warning) n = static_cast<std::uint16_t>(-1);
        }
        return out;
    }

    Source source = full_short;
    hist_decoding state;
};

std::string key_line(const std::string& name, const std::string& serial, const std::string& type,
                     const std::string& mark, const std::string& when, const std::string& k) {
    // The name column is 18 characters: a blank, the name padded to 17, then a blank, or 18 blanks
    // with no name.
    std::string line = name.empty() ? std::string(18, ' ') : " " + name;
    line.resize(std::max<std::size_t>(line.size(), 17), ' ');
    if (!name.empty()) line += ' ';
    return line + " " + serial + "  " + type + mark + when + "  " + k + "  ";
}

std::string message_line(const std::string& message, const std::string& tail) {
    // The message is padded with dashes to column 65, where the sequence number column starts.
    return message + std::string(65 - message.size(), '-') + tail;
}

TEST_F(HistLines, EventsAreFoundNewestFirstInAFreshRing) {
    build_database({}, {}, {});
    use(full_short);
    date_h = make_date(7, 3, 2013, 14, 5);
    // Three records lie before the write position, so record 2 is the newest; sequence numbers
    // count from 001 at the newest, making record 0 number 003.
    write_position(2 + 9 * 3, false);
    event(0, 100, 0x01, 0xA0);
    event(1, 100, 0x01, 0xA1);
    event(2, 100, 0x01, 0xA2);
    event(3, 100, 0x01, 0xA3);  // beyond the write position: not an event yet
    const auto shown = lines();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].substr(18, 15), " 0000000000A2  ");
    EXPECT_EQ(shown[1].substr(18, 15), " 0000000000A1  ");
    EXPECT_EQ(shown[2].substr(18, 15), " 0000000000A0  ");
    EXPECT_EQ(shown[2].substr(65), "  003  ");
}

TEST_F(HistLines, AWrappedRingOfEachSource) {
    // A wrapped ring whose write position is at the first record: every slot holds an event, the
    // newest in the last slot, and asking for line number slots gives nothing.
    for (const Source& s : {full_long, full_short, bank_small_lock, bank}) {
        std::memset(ram, 0, ram_size);
        build_database({}, {}, {});
        use(s);
        write_position(2, true);
        for (int j = 0; j < s.slots; ++j)
            event(j, 0, 0x01, 0x100000 + static_cast<std::uint64_t>(j));
        const auto shown = lines();
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(s.slots)) << s.slots;
        char newest[16], oldest[16];
        std::snprintf(newest, sizeof newest, " %012X  ", 0x100000 + s.slots - 1);
        std::snprintf(oldest, sizeof oldest, " %012X  ", 0x100000);
        EXPECT_EQ(shown.front().substr(18, 15), newest) << s.slots;
        EXPECT_EQ(shown.back().substr(18, 15), oldest) << s.slots;
        std::string text;
        EXPECT_EQ(print_hist(text, nullptr, static_cast<std::uint16_t>(s.slots), ram,
                             current_readback(), state),
                  0);
    }
}

TEST_F(HistLines, WritePositionsOutsideTheRingGiveNoEvents) {
    build_database({}, {}, {});
    use(full_long);
    const struct {
        int offset;
        bool wrapped;
        std::size_t events;
    } cases[] = {
        {2, false, 0},                // an empty ring
        {-0x1060, false, 0},          // an address below the base
        {-0x1060, true, 0},           // wrapped: one ring back is still below
        {2 + 9 * 443, false, 443},    // just full
        {2 + 9 * 443 + 9, false, 0},  // past the ring
        {0x7FFF - 0x1060, true, 0},   // the highest address
        {2 + 9 * 443 + 9, true, 0},   // past the ring, wrapped
        {2 + 4, false, 0},            // not a whole record before it
    };
    for (const auto& c : cases) {
        std::memset(ram, 0, ram_size);
        write_position(c.offset, c.wrapped);
        EXPECT_EQ(lines().size(), c.events) << c.offset << " " << c.wrapped;
    }
}

TEST_F(HistLines, KeyEventLines) {
    build_database({person_record("DUPONT", 0x000012345678), person_record("TITULAIRE", 0x42)}, {},
                   {});
    use(full_short);
    date_h = make_date(7, 3, 2013, 14, 5);
    write_position(2 + 9 * 6, false);
    // Counters 1000, 910 and 900 date the events at 14:05, then 90 and 100 minutes before it
    // (12:35 and 12:25).
    event(5, 1000, 0x01, 0x000012345678);
    event(4, 910, 0x73, 0x800000000042);  // holder bit set
    event(3, 910, 0x73, 0x000000000042);
    // Code 0x81 still reads ACCES but puts "*" in the mark column, and a serial nobody holds
    // leaves the name blank.
    event(2, 900, 0x81, 0x00000000BEEF);  // marked, nobody's key
    event(1, 900, 0x0B, 0x00000000BEEF);  // not the customer family here
    event(0, 900, 0x09, 0x00000000BEEF);
    std::vector<std::vector<int>> stops;
    const auto shown = lines(0, &stops);
    const std::string at_1405 = " 07/03/2013  14H 05 ", at_1235 = " 07/03/2013  12H 35 ",
                      at_1225 = " 07/03/2013  12H 25 ";
    const std::vector<std::string> expected = {
        key_line("DUPONT", "000012345678", "ACCES    ", "   ", at_1405, "001"),
        key_line("TITULAIRE", "000000000042", "TITUL    ", "   ", at_1235, "002"),
        key_line("TITULAIRE", "000000000042", "ACCES(T) ", "   ", at_1235, "003"),
        key_line("", "00000000BEEF", "ACCES    ", "*  ", at_1225, "004"),
        key_line("", "00000000BEEF", "Type 0B  ", "   ", at_1225, "005"),
        key_line("", "00000000BEEF", "Type 09  ", "   ", at_1225, "006"),
    };
    EXPECT_EQ(shown, expected);
    for (const auto& s : stops)
        EXPECT_EQ(s, (std::vector<int>{0, 18, 33, 45, 65, 72}));
    EXPECT_EQ(lines(), shown) << "building the lines again gives the same text";
}

TEST_F(HistLines, TheCustomerFamilyIsNamedByItsCode) {
    build_database({}, {}, {});
    write_position(2 + 9 * 2, false);
    event(1, 5, 0x0B, 0x1);
    event(0, 5, 0x01, 0x1);
    // Code 0x0B reads ACCES(0B) only with header byte 9 and family byte 0x0B; with header 8 or
    // family 0x01 it reads "Type 0B". The base follows the header so the write position lands in
    // that ring.
    for (const auto& [header, family, newest, older] :
         {std::tuple{9, 0x0B, "ACCES(0B)", "ACCES    "},
          std::tuple{8, 0x0B, "Type 0B  ", "ACCES    "},
          std::tuple{9, 0x01, "Type 0B  ", "ACCES    "}}) {
        config_ser[0] = static_cast<std::uint8_t>(header);
        config_ser[2] = static_cast<std::uint8_t>(family);
        nbr_ser = 1234;
        source = Source{config_ser[0], 0, 1234, header == 9 ? 0x1060 : 0x403, 112};
        write_position(2 + 9 * 2, false);
        const auto shown = lines();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].substr(33, 9), newest) << header << " " << family;
        EXPECT_EQ(shown[1].substr(33, 9), older) << header << " " << family;
    }
}

// Counter steps are taken modulo 65536: 100 to 10 is 90 minutes, giving 23:00, and 10 to 65530 is
// 16 minutes, giving 22:44.
TEST_F(HistLines, DatingWalksBackThroughTheCounters) {
    build_database({}, {}, {});
    use(full_short);
    date_h = make_date(1, 1, 2013, 0, 30);
    write_position(2 + 9 * 4, false);
    event(3, 100, 0x01, 1);    // collected at date_h
    event(2, 10, 0x01, 1);     // 90 minutes before
    event(1, 65530, 0x01, 1);  // 16 minutes before, across the counter's wrap
    event(0, 65530, 0x01, 1);  // same minute
    const auto shown = lines();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].substr(45, 20), " 01/01/2013  00H 30 ");
    EXPECT_EQ(shown[1].substr(45, 20), " 31/12/2012  23H 00 ");
    EXPECT_EQ(shown[2].substr(45, 20), " 31/12/2012  22H 44 ");
    EXPECT_EQ(shown[3].substr(45, 20), " 31/12/2012  22H 44 ");
}

TEST_F(HistLines, SpecialEventsAndTheTimeLostFlag) {
    build_database({}, {}, {});
    use(full_short);
    date_h = make_date(7, 3, 2013, 14, 5);
    write_position(2 + 9 * 9, false);
    event(8, 1000, 0x01, 1);
    // Code 0x20 sets the time-lost flag, so the key event below it prints question marks until
    // code 0x02 clears it.
    event(7, 900, 0x20, 0);  // power cut: older events lose their date
    event(6, 800, 0x01, 1);
    event(5, 700, 0x02, 0);  // programming: dating resumes
    event(4, 600, 0x01, 1);
    event(3, 500, 0x08, 0);  // time base overflow
    event(2, 400, 0x01, 1);
    // Code 0x01 with a zero serial is not a key event but the erase message.
    event(1, 300, 0x01, 0);  // erase before programming
    event(0, 200, 0x44, 0);  // any other special event: empty message
    std::vector<std::vector<int>> stops;
    const auto shown = lines(0, &stops);
    ASSERT_EQ(shown.size(), 9u);
    EXPECT_EQ(shown[0].substr(45, 20), " 07/03/2013  14H 05 ");
    EXPECT_EQ(shown[1], message_line("Coupure alim perte information temps ", "  002  "));
    // A message line's stops follow its own text: 37 is the length of this message.
    EXPECT_EQ(stops[1], (std::vector<int>{0, 37, 45, 53, 65, 72}));
    EXPECT_EQ(shown[2].substr(45, 20), question_date);
    EXPECT_EQ(shown[3], message_line(" Programmation Habilitation ", "  004  "));
    // The running date stood at the first event; the counters went on under the flag.
    EXPECT_EQ(shown[4].substr(45, 20), " 07/03/2013  10H 45 ");
    EXPECT_EQ(shown[5], message_line("Depassement de capacit\xE9 temps ", "  006  "));
    EXPECT_EQ(shown[6].substr(45, 20), question_date);
    EXPECT_EQ(shown[7], message_line("Effacement habilitation avant Programmation ", "  008  "));
    EXPECT_EQ(shown[8], message_line("", "  009  "));
    // With an empty message the first stops collapse to 0 and the number column still starts at
    // 65.
    EXPECT_EQ(stops[8], (std::vector<int>{0, 0, 19, 38, 65, 72}));
    // After the oldest event here the flag is clear again.
    EXPECT_EQ(state.time_lost, 0);
}

TEST_F(HistLines, AHolderFlagAloneIsNoKey) {
    build_database({}, {}, {});
    use(full_short);
    date_h = make_date(7, 3, 2013, 14, 5);
    write_position(2 + 9 * 2, false);
    // The serial is taken without its holder bit, so 0x73 here is a special event: the power cut
    // message, and time_lost holds the code 0x73.
    event(1, 1000, 0x73, 0x800000000000);  // the serial is zero without its holder flag
    event(0, 900, 0x01, 1);
    const auto shown = lines();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], message_line("Coupure alim perte information temps ", "  001  "));
    EXPECT_EQ(shown[1].substr(45, 20), question_date);
    EXPECT_EQ(state.time_lost, 0x73);
}

// For lock 9 code 0x02 prints the power cut message with a leading blank instead of the
// programming one, and time_lost becomes 0xFF.
TEST_F(HistLines, LocksBelowTenLoseTheirTimeAtEverySpecialEvent) {
    build_database({}, {}, {});
    use(bank_small_lock);
    date_h = make_date(7, 3, 2013, 14, 5);
    write_position(2 + 9 * 3, false);
    event(2, 1000, 0x02, 0);
    event(1, 900, 0x01, 1);
    event(0, 800, 0x02, 0);
    const auto shown = lines();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], message_line(" Coupure alim perte information temps ", "  001  "));
    EXPECT_EQ(shown[1].substr(45, 20), question_date);
    EXPECT_EQ(shown[2], message_line(" Coupure alim perte information temps ", "  003  "));
    EXPECT_EQ(state.time_lost, 0xFF);
}

TEST_F(HistLines, WarningLineThenTheEventsFromTheStart) {
    build_database({}, {}, {});
    config_ser[0] = 8;
    nbr_ser = 449;
    // Header byte 8 with lock 449 calls for the warning; lock 450 or header byte 9 does not.
    EXPECT_TRUE(history_needs_warning(current_readback()));
    source = Source{8, 0, 449, 0x403, 112};
    date_h = make_date(7, 3, 2013, 14, 5);
    write_position(2 + 9, false);
    event(0, 7, 0x01, 1);
    std::vector<std::vector<int>> stops;
    // The leftover flag does not survive: the event after the warning line is dated normally.
    state.time_lost = 0x55;  // left over from another history
    const auto shown = lines(hist_warning, &stops);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(
        shown[0],
        message_line("Date non garantie en cas de d\xE9pose pile ou 45 j sans \xE9v\xE9nement ",
                     "       "));
    // The warning's stops end its text at 63, with the empty number column from 65 to 72.
    EXPECT_EQ(stops[0], (std::vector<int>{0, 63, 64, 65, 65, 72}));
    EXPECT_EQ(shown[1].substr(45, 20), " 07/03/2013  14H 05 ");

    nbr_ser = 450;
    EXPECT_FALSE(history_needs_warning(current_readback()));
    config_ser[0] = 9;
    nbr_ser = 449;
    EXPECT_FALSE(history_needs_warning(current_readback()));
}

TEST_F(HistLines, DecodingReadsOnlyTheImageAndContextItIsGiven) {
    build_database({person_record("DUPONT", 0x000012345678)}, {}, {});
    // The program's globals say something else entirely, and must neither be read nor written.
    config_ser[0] = 8;
    nbr_ser = 5;
    date_h = make_date(1, 1, 2000, 0, 0);
    parm_ram[1] = 0x77;
    std::vector<std::uint8_t> image(2 + 9 * 2, 0);
    const int address = 0x1060 + 2 + 9 * 2;
    image[0] = static_cast<std::uint8_t>(address >> 8);
    image[1] = static_cast<std::uint8_t>(address);
    // The older record is a power cut with counter 0x0100; the newer has counter 0x010A, code 0x01
    // and serial 0x12345678, the first person's key.
    const std::uint8_t events[] = {0x00, 0x01, 0x20, 0,    0,    0,    0,    0, 0,  // power cut
                                   0x0A, 0x01, 0x01, 0x78, 0x56, 0x34, 0x12, 0, 0};
    std::copy(std::begin(events), std::end(events), image.begin() + 2);
    readback_context rb;
    rb.header[0] = 9;
    rb.lock = 1234;
    rb.collected = make_date(7, 3, 2013, 14, 5);
    hist_decoding decoding;
    std::string text;
    ASSERT_EQ(print_hist(text, nullptr, 0, image, rb, decoding), 1);
    EXPECT_EQ(text, key_line("DUPONT", "000012345678", "ACCES    ", "   ", " 07/03/2013  14H 05 ",
                             "001"));
    ASSERT_EQ(print_hist(text, nullptr, 1, image, rb, decoding), 1);
    EXPECT_EQ(text, message_line("Coupure alim perte information temps ", "  002  "));
    EXPECT_EQ(decoding.time_lost, 0x20);
    EXPECT_EQ(print_hist(text, nullptr, 2, image, rb, decoding), 0);
    EXPECT_EQ(parm_ram[1], 0x77);
    EXPECT_TRUE(std::all_of(std::begin(ram), std::end(ram), [](std::uint8_t b) { return b == 0; }));
    // An image too short for the record that the write position names has no such event.
    image.resize(2 + 9 * 2 - 1);
    EXPECT_EQ(print_hist(text, nullptr, 0, image, rb, decoding), 0);
}

TEST_F(HistLines, EventLinesStartWithTheWarningOnlyWhereTheSourceCallsForIt) {
    build_database({}, {}, {});
    date_h = make_date(7, 3, 2013, 14, 5);
    const struct {
        std::uint8_t header0;
        std::uint32_t lock;
        bool warning;
    } cases[] = {{8, 449, true}, {8, 450, false}, {9, 449, false}, {1, 449, false}};
    for (const auto& c : cases) {
        std::memset(ram, 0, ram_size);
        use(Source{c.header0, 0, c.lock, c.header0 == 9 ? 0x1060 : 0x403, 112});
        write_position(2 + 9 * 2, false);
        event(1, 7, 0x01, 1);
        event(0, 5, 0x01, 2);
        const auto lines = event_lines(ram, current_readback());
        ASSERT_EQ(lines.size(), c.warning ? 3u : 2u) << c.lock;
        const std::size_t newest = c.warning ? 1 : 0;
        EXPECT_EQ(lines[newest].text.substr(65), "  001  ") << c.lock;
        EXPECT_EQ(lines[newest].text.substr(45, 20), " 07/03/2013  14H 05 ") << c.lock;
        EXPECT_EQ(lines.back().text.substr(65), "  002  ") << c.lock;
        if (c.warning) {
            EXPECT_EQ(lines[0].text.substr(0, 10), "Date non g");
        }
        // The warning shifts the newest event to index 1 without changing its text, date or stops.
        EXPECT_EQ(std::vector<int>(lines[newest].stops.begin(), lines[newest].stops.end()),
                  (std::vector<int>{0, 18, 33, 45, 65, 72}));
    }
}

}  // namespace
}  // namespace warden::test
