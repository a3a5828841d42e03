/*
 * Tests the date helpers. date() steps a running date_time back by a number of minutes and appends
 * the 20-character text of the result, or question marks when time is lost, in which case the
 * running date is left as it was. verif_date parses typed text into the global date_o and returns
 * 1 or 0. set_date writes a 6-byte stamp of the installed clock and sets date_o. The fixture
 * resets the date globals around each test.
 */
#include <gtest/gtest.h>

#include "present/dates.h"
#include "present_fixture.h"

namespace warden::test {
namespace {

using Dates = PresentTest;

// Prints a date_time in fixed fields, so a wrong field shows plainly in a failure.
std::string shown(const date_time& d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02u:%02u", d.day, d.month, d.year, d.hour,
                  d.minute);
    return buf;
}

TEST_F(Dates, WalkingBackAcrossMonthsYearsAndLeapDays) {
    struct Case {
        date_time from;
        std::uint16_t minutes;
        const char* to;
    };
    // For example, 1 March 2012 00:10 less 1450 minutes (24 h 10) is 29 February 2012 00:00, and
    // in 2013 it is 28 February.
    const Case cases[] = {
        {make_date(1, 3, 2012, 0, 10), 1450, "29/02/2012 00:00"},
        {make_date(1, 3, 2013, 0, 10), 1450, "28/02/2013 00:00"},
        {make_date(15, 1, 2013, 10, 0), 20 * 1440, "26/12/2012 10:00"},
        {make_date(1, 1, 2013, 0, 5), 10, "31/12/2012 23:55"},
        {make_date(1, 5, 2013, 0, 0), 1, "30/04/2013 23:59"},
        {make_date(7, 3, 2013, 14, 5), 90, "07/03/2013 12:35"},
        {make_date(7, 3, 2013, 14, 5), 0, "07/03/2013 14:05"},
        // 45 days, 12 hours and 15 minutes: the longest step, over two month ends.
        {make_date(10, 3, 2013, 12, 0), 65535, "23/01/2013 23:45"},
        {make_date(10, 3, 2012, 12, 0), 65535, "24/01/2012 23:45"},
        {make_date(10, 1, 2013, 12, 0), 65535, "25/11/2012 23:45"},
        // No century rule: 2100 has its 29 February.
        {make_date(1, 3, 2100, 0, 0), 1440, "29/02/2100 00:00"},
    };
    for (const Case& c : cases) {
        date_time running = c.from;
        std::string text;
        date(text, c.minutes, running, false);
        EXPECT_EQ(shown(running), c.to) << shown(c.from) << " - " << c.minutes;
        // Each step appends exactly 20 characters, whatever the date.
        EXPECT_EQ(text.size(), 20u);
    }
}

TEST_F(Dates, EachStepContinuesFromTheLastAndPrintsTheResult) {
    date_time running = make_date(7, 3, 2013, 14, 5);
    std::string text;
    date(text, 0, running, false);
    // 1440 + 65 minutes back from 14:05 on the 7th is 13:00 on the 6th, and its text follows that
    // of the first step.
    date(text, 1440 + 65, running, false);
    EXPECT_EQ(text, " 07/03/2013  14H 05  06/03/2013  13H 00 ");
}

TEST_F(Dates, TimeLostPrintsQuestionMarksAndKeepsTheDate) {
    date_time running = make_date(7, 3, 2013, 14, 5);
    std::string text;
    // The 500 minutes are not applied: a lost time keeps the running date unchanged.
    date(text, 500, running, true);
    EXPECT_EQ(text, " ?\?/?\?/?\?\?\?  ?\?H ?\? ");
    EXPECT_EQ(shown(running), "07/03/2013 14:05");
}

TEST_F(Dates, TypedDates) {
    struct Case {
        const char* text;
        int valid;
        const char* parsed;  // date_o when valid
    };
    // Year handling, as these cases show: 97 gives 1997 but 96 gives 2096, 150 gives 2050 and 1899
    // gives 3799, while 2013 and 2100 stand; a year of five digits is refused. Separators may be
    // any of "/", ".", "-", blanks or words, and hours and minutes are optional.
    const Case cases[] = {
        {"31/04/2013", 0, nullptr},
        {"29/2/2012", 1, "29/02/2012 00:00"},
        {"29/2/2013", 0, nullptr},
        {"29/2/2100", 1, "29/02/2100 00:00"},
        {"30/2/2012", 0, nullptr},
        {"12/13/2013", 0, nullptr},
        {"0/1/2013", 0, nullptr},
        {"1/0/2013", 0, nullptr},
        {"32/1/2013", 0, nullptr},
        {"257/1/2013", 0, nullptr},
        {"", 0, nullptr},
        {"abc", 0, nullptr},
        {"1/1/150", 1, "01/01/2050 00:00"},
        {"5/6/07", 1, "05/06/2007 00:00"},
        {"5/6/97", 1, "05/06/1997 00:00"},
        {"5/6/96", 1, "05/06/2096 00:00"},
        {"5/6/1899", 1, "05/06/3799 00:00"},
        {"5/6/10000", 0, nullptr},
        {"5/6/99999999999999999999", 0, nullptr},
        // Numbers past 32 bits are refused, never taken modulo 2^32 (4 and 2000).
        {"4294967300/1/2013", 0, nullptr},
        {"1/1/4294967296", 0, nullptr},
        {"07/03/2013 14:05", 1, "07/03/2013 14:05"},
        {" 7. 3 - 13 à 9h7", 1, "07/03/2013 09:07"},
        {"7/3/2013 23:59", 1, "07/03/2013 23:59"},
        {"7/3/2013 24:00", 0, nullptr},
        {"7/3/2013 12:60", 0, nullptr},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        // date_o starts at 08:08, so a parsed date without a time proves the hours and minutes are
        // reset to 00:00.
        date_o = make_date(1, 1, 2000, 8, 8);
        EXPECT_EQ(verif_date(text), c.valid) << c.text;
        if (c.parsed) {
            EXPECT_EQ(shown(date_o), c.parsed) << c.text;
        }
    }
}

// Without a year the one already in date_o is used, so 29/2 passes in 2012 and fails in 2013.
TEST_F(Dates, AMissingYearKeepsTheOneDateOHeld) {
    date_o.year = 2012;
    std::string text = "29/2";
    EXPECT_EQ(verif_date(text), 1);
    EXPECT_EQ(shown(date_o), "29/02/2012 00:00");
    date_o.year = 2013;
    text = "29/2";
    EXPECT_EQ(verif_date(text), 0);
}

TEST_F(Dates, StampOfThePresentMoment) {
    install_clock(fixed_clock);
    std::uint8_t stamp[6] = {};
    set_date(stamp);
    // Stamp bytes are day, month, hour and minute, then the year 2013 (0x07DD) low byte first.
    const std::uint8_t expected[6] = {7, 3, 14, 5, 0xDD, 0x07};
    EXPECT_TRUE(std::equal(stamp, stamp + 6, expected));
    EXPECT_EQ(shown(date_o), "07/03/2013 14:05");
}

}  // namespace
}  // namespace warden::test
