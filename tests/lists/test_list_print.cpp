/*
 * Tests that build a listing from a print_source in each list mode and compare its title, header,
 * document name and rows with text made by the record, history and change log printers. The
 * fixture fills the database with two persons, two locks and two link rows, and sets today's date.
 * Each test then sets source.mode and what that mode reads (pids, current, image, box or a change
 * log file in the test's own directory) before calling list_listing. rows_of drains the listing
 * through next_row, so the rows compared are in the order the listing yields them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_fixtures.h"
#include "fixed_clock.h"
#include "keylink/key_memory.h"
#include "lists/list_modes.h"
#include "lists/list_print.h"
#include "present/hist_lines.h"
#include "present/record_lines.h"
#include "present_fixture.h"
#include "workdir.h"

namespace warden::test {
namespace {

// Gathers rows until next_row first returns false, keeping their order; a listing with no rows
// gives an empty vector.
std::vector<std::string> rows_of(const listing& l) {
    std::vector<std::string> rows;
    std::string row;
    while (l.next_row(row))
        rows.push_back(row);
    return rows;
}

class ListPrint : public PresentTest {
protected:
    void SetUp() override {
        // Person 1 (DUPONT, serial 0x20) and lock 1 (ENTREE A) are the records that current = 1
        // picks in the tests below; the marker check at the end of the record-rows test relies on
        // the links given in the third list.
        build_database({person_record("MARTIN", 0x10), person_record("DUPONT", 0x20)},
                       {lock_record(0x20000005, "PORTE B"), lock_record(0x20000003, "ENTREE A")},
                       {{1, 0}, {1, 1}});
        // Titles print this date as " 7/ 3/2013", with day and month right-aligned in two
        // characters.
        source.today = make_date(7, 3, 2013);
    }

    print_source source;
    TempWorkdir dir;
};

TEST_F(ListPrint, TitlesHeadersAndDocumentNames) {
    const std::string date = " 7/ 3/2013";
    std::string dupont, entree;
    // With flags 0x01 only the name column is printed, 18 characters wide; the lock text from
    // flags 0x07 is what the lock heading embeds.
    print_affec(dupont, nullptr, 1, 0x01, 1);
    print_appel_ser(entree, nullptr, 1, 0x07, 1);
    ASSERT_EQ(dupont, " DUPONT           ");
    const struct {
        int mode;
        std::string title, header, doc;
    } cases[] = {
        {mode_key_config, " Habilitations X   " + date + "    Page : ",
         "     Nom Prenom        N\xB0 Clef1   Type         N\xB0 clef2    Type ",
         " Habilitations X"},
        {mode_events, " Evenements X   " + date + "    Page : ",
         "     Nom Prenom        N\xB0 Clef1   Type         Date             N\xB0 d'ordre ",
         " Evenements X"},
        {mode_persons, "           R\xE9pertoire des clefs      " + date + "    Page : ",
         "     Nom Prenom      Matricule   Groupe   Type et N\xB0 Clef1   Type et N\xB0 clef2",
         "R\xE9pertoire des clefs"},
        {mode_locks, "           R\xE9pertoire des Serrures      " + date + "    Page : ",
         "      Appelation         N\xB0   Type      Secteur    Code   Capacit\xE9    Mise \xE0 "
         "Jour",
         "R\xE9pertoire des Serrures "},
        {mode_habil_person,
         " Habilitation Personne :  DUPONT               " + date + "    Page : ",
         "            Appelation         N\xB0   Type      Secteur    Code   Capacit\xE9    Mise "
         "\xE0 Jour",
         "Habilitation Personne "},
        {mode_habil_lock, " Habilitation Serrure: " + entree + " " + date + "  Page : ",
         "     Nom Prenom   Habil  Matricule   Groupe   Type et N\xB0 Clef1   Type et N\xB0 clef2",
         "Habilitation Serrure "},
        {mode_change_log, "         Evolution des affectation Cl\xE9s ", "",
         "Evolution des affectation Cl\xE9s "},
        {mode_archive, " Evenements X   Page : ",
         "     Nom Prenom        N\xB0 Clef1   Type         Date             N\xB0 d'ordre ",
         " Evenements X"},
    };
    // The caption is reset for each mode because the key configuration and event modes build their
    // title and document name from it; current = 1 makes the person and lock headings name record
    // 1.
    for (const auto& c : cases) {
        source.mode = c.mode;
        source.caption = c.mode == mode_key_config ? " Habilitations X" : " Evenements X";
        source.current = 1;
        const listing l = list_listing(source);
        EXPECT_EQ(l.title, c.title) << c.mode;
        EXPECT_EQ(l.header, c.header) << c.mode;
        EXPECT_EQ(l.doc_name, c.doc) << c.mode;
    }
    // A 40-character caption still gives a listing, and its document name keeps only the first 30
    // characters.
    source.mode = mode_events;
    source.caption = std::string(40, 'C');
    EXPECT_EQ(list_listing(source).doc_name, std::string(30, 'C'));
}

// Modes up to mode_habil_lock, plus the change log and archive modes, print; every other mode
// below list_mode_count does not.
TEST_F(ListPrint, OnlyThePrintingModesPrint) {
    for (int mode = 0; mode < list_mode_count; ++mode)
        EXPECT_EQ(mode_prints(mode),
                  mode <= mode_habil_lock || mode == mode_change_log || mode == mode_archive)
            << mode;
}

TEST_F(ListPrint, RecordRowsInTheOrderShownWithTheModesFlags) {
    // pids {1, 0} is the reverse of database order, so matching rows proves a listing follows pids
    // rather than the database.
    source.pids = {1, 0};
    source.current = 1;
    const struct {
        int mode;
        bool persons;
        // The column flags each mode passes to its printer; the expected rows are built with the
        // same flags so only order and choice of printer are under test.
        std::uint16_t flags;
    } cases[] = {{mode_persons, true, 0x1F},
                 {mode_locks, false, 0x7F},
                 {mode_habil_person, false, 0xFF},
                 {mode_habil_lock, true, 0x3F}};
    for (const auto& c : cases) {
        source.mode = c.mode;
        std::vector<std::string> expected;
        for (int pid : source.pids) {
            std::string line;
            if (c.persons)
                print_affec(line, nullptr, static_cast<std::uint16_t>(pid), c.flags, 1);
            else
                print_appel_ser(line, nullptr, static_cast<std::uint16_t>(pid), c.flags, 1);
            expected.push_back(line);
        }
        // Each pid gives one row, printed by print_affec for person modes and print_appel_ser for
        // lock modes.
        EXPECT_EQ(rows_of(list_listing(source)), expected) << c.mode;
    }
    // The marker column of the list by lock reads against the current lock: DUPONT may open ENTREE
    // A.
    source.mode = mode_habil_lock;
    // Row 0 is pid 1; characters 18 to 21 are the marker column, which shows "  * " for the link
    // between person 1 and lock 1.
    EXPECT_EQ(rows_of(list_listing(source))[0].substr(18, 4), "  * ");
}

// Mode 1 prints every event with the date of its own line, whatever order the list shows.
TEST_F(ListPrint, EventsSortedPrintTheLinesOfTheirPids) {
    // Header byte 9 and lock 1234 select the ring at base 0x1060 that the history tests call
    // full_short; collected is the moment the newest event is dated at.
    source.rb.header[0] = 9;
    source.rb.lock = 1234;
    source.rb.collected = make_date(7, 3, 2013, 14, 5);
    // The write position names the address just past three 9-byte records, which start two bytes
    // into the image after the position word itself.
    const int address = 0x1060 + 2 + 9 * 3;
    ram[0] = static_cast<std::uint8_t>(address >> 8);
    ram[1] = static_cast<std::uint8_t>(address);
    // Record j gets counter 10 * j in its low byte, code 0x01 and a serial byte of 0x20 - j, so
    // each line differs.
    for (int j = 0; j < 3; ++j) {
        std::uint8_t* e = ram + 2 + 9 * j;
        e[0] = static_cast<std::uint8_t>(10 * j);
        e[2] = 0x01;
        e[3] = static_cast<std::uint8_t>(0x20 - j);
    }
    source.image = ram;
    source.mode = mode_events;
    // pids count event lines from 1: pid 3 prints lines[2], pid 1 lines[0], pid 2 lines[1].
    source.pids = {3, 1, 2};
    const auto lines = event_lines(ram, source.rb);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(rows_of(list_listing(source)),
              (std::vector<std::string>{lines[2].text, lines[0].text, lines[1].text}));
}

// The change log is read from warden2.evl in the working directory; until that file exists the
// listing has headers and no rows.
TEST_F(ListPrint, TheChangeLogIsReadAgainWithoutItsLineEnds) {
    source.mode = mode_change_log;
    EXPECT_TRUE(rows_of(list_listing(source)).empty()) << "no change log: headers only";
    // The 130-character line comes back as 127 characters and then the remaining 3, with every CR
    // LF removed.
    const std::string log = "+ UN\r\n- DEUX\r\n" + std::string(130, 'L') + "\r\n";
    write_bytes("warden2.evl", {log.begin(), log.end()});
    EXPECT_EQ(rows_of(list_listing(source)),
              (std::vector<std::string>{"+ UN", "- DEUX", std::string(127, 'L'), "LLL"}));
}

// An archive's rows are its box entries, unchanged and in order.
TEST_F(ListPrint, AnArchivePrintsItsEntries) {
    source.mode = mode_archive;
    source.box = {"un", "deux"};
    EXPECT_EQ(rows_of(list_listing(source)), source.box);
}

}  // namespace
}  // namespace warden::test
