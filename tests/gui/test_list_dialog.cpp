/*
 * Checks ListDialog and List in each list mode, which is picked by writing a mode number into
 * parm_ram[0] before opening. Before each test, init builds a fixed site of four persons, three
 * locks and four links. The helpers read the dialog's list through the globals hWndList and
 * nb_colonne, so they are valid only while a dialog with a list view is open. The tests compare
 * captions, columns, rows and button order with each mode's table. They also drive nested forms
 * through on_next_modal, then check the returned record, the stored records and links, and the
 * change-log file warden2.evl.
 */
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <optional>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "base/parm_ram.h"
#include "db/records.h"
#include "db_fixtures.h"
#include "fixed_clock.h"
#include "gui/hist_file_dialog.h"
#include "gui/list_dialog.h"
#include "gui/list_view.h"
#include "gui/qt_text.h"
#include "keylink/key_memory.h"
#include "lists/list_modes.h"
#include "modal.h"
#include "present/dates.h"
#include "present/record_lines.h"
#include "res/string_table.h"
#include "window_fixture.h"
#include "workdir.h"

using namespace warden;
using namespace warden::test;

namespace {

// Persons 0 MARTIN, 1 DUPONT, 2 ÉLODIE, 3 BERNARD; locks 0 PORTE B, 1 ENTREE A, 2 CAVE.
// DUPONT may open both doors and is the master couple of the cave.
void build_site() {
    // Each link pair is person then lock. The pair {0x8001, 0x8002} is the cave's master couple;
    // the deletion test later sees its lock half drop to 0x8001.
    build_database({person_record("MARTIN", 0x10), person_record("DUPONT", 0x20),
                    person_record("\xC9LODIE", 0x30), person_record("BERNARD", 0x40)},
                   {lock_record(0x20000005, "PORTE B"), lock_record(0x20000003, "ENTREE A"),
                    lock_record(0x00000007, "CAVE", 0x01)},
                   {{1, 0}, {1, 1}, {0x8001, 0x8002}, {3, 1}});
    // Every lock gets the same two dates, each stored as day, month and a two-byte year: 0x07DD is
    // 2013 and 0x07E1 is 2017.
    const std::uint8_t dates[8] = {1, 2, 0xDD, 0x07, 1, 2, 0xE1, 0x07};
    for (std::size_t i = 0; i < nb_ser(); ++i)
        std::memcpy(ser(i) + ser_rec::date, dates, sizeof dates);
}

// Reads through hWndList, so it needs an open dialog that built a list view; the position is the
// row as currently sorted.
QString cell(int position, int c) {
    return hWndList->model()->index(position, c).data().toString();
}

void select_row(int position) {
    hWndList->setCurrentIndex(hWndList->model()->index(position, 0));
}

// Returns the row's current position, which changes with every sort, add and delete, so the tests
// look a row up again after each change; returns -1 when no row matches.
int find_row(const QString& first_cell) {
    for (int p = 0; p < hWndList->model()->rowCount(); ++p)
        if (cell(p, 0) == first_cell) return p;
    return -1;
}

// The rows shown, one string a row with its cells joined by '|'.
QStringList shown_rows() {
    QStringList rows;
    for (int p = 0; p < hWndList->model()->rowCount(); ++p) {
        QStringList cells;
        for (int c = 0; c < nb_colonne; ++c)
            cells << cell(p, c);
        rows << cells.join('|');
    }
    return rows;
}

// The directories of the site above, as their columns show them.
const QStringList person_rows{
    "MARTIN|||A01|000000000010|A01|000000000010", "DUPONT|||A01|000000000020|A01|000000000020",
    QString::fromUtf8("\xC3\x89LODIE|||A01|000000000030|A01|000000000030"),
    "BERNARD|||A01|000000000040|A01|000000000040"};
// CAVE carries model byte 0x01 and shows "Warden" with its key-count and option columns empty.
const QStringList lock_rows{"PORTE B|5|Warden2|||80  clefs|Non",
                            "ENTREE A|3|Warden2|||80  clefs|Non", "CAVE|7|Warden||||"};
// The persons of ENTREE A: DUPONT and BERNARD may open it.
const QStringList entree_a_person_rows{
    "MARTIN||||A01|000000000010|A01|000000000010", "DUPONT|*|||A01|000000000020|A01|000000000020",
    QString::fromUtf8("\xC3\x89LODIE||||A01|000000000030|A01|000000000030"),
    "BERNARD|*|||A01|000000000040|A01|000000000040"};
// The locks of DUPONT: both doors, and the cave as its master couple.
const QStringList dupont_lock_rows{"PORTE B|*|5|Warden2|||80  clefs|Non",
                                   "ENTREE A|*|3|Warden2|||80  clefs|Non", "CAVE|**|7|Warden||||"};

// Loads the whole change log so that expected lines can be compared with their CRLF endings.
std::string evol_text() {
    const auto bytes = read_bytes("warden2.evl");
    return {bytes.begin(), bytes.end()};
}

}  // namespace

class TestListDialog : public QObject {
    Q_OBJECT

    std::optional<WindowFixture> fx;

private slots:
    // The fixture comes first, then the site; parm_ram is cleared last so that each test sets its
    // own mode in byte 0 and the modify flag in byte 2.
    void init() {
        fx.emplace(fixed_clock);
        build_site();
        std::memset(parm_ram, 0, sizeof parm_ram);
    }
    void cleanup() { fx.reset(); }

    // Each row gives the mode, the dialog template it opens with, the caption prefix, the buttons
    // from left to right and the expected rows in stored order.
    void eachModeOpensWithItsCaptionColumnsRowsAndButtons_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("templ");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QStringList>("rows");
        const QString lock1 = "           Habilitation ";
        QTest::newRow("persons") << int{mode_persons} << 11
                                 << QString::fromUtf8("           Répertoire des clefs")
                                 << QStringList{"ctl_106", "ctl_105", "ctl_103", "ctl_102", "ctl_2"}
                                 << person_rows;
        QTest::newRow("locks") << int{mode_locks} << 9
                               << QString::fromUtf8("           Répertoire des Serrures")
                               << QStringList{"ctl_106", "ctl_105", "ctl_103", "ctl_102", "ctl_2"}
                               << lock_rows;
        QTest::newRow("by person")
            << int{mode_habil_person} << 22
            << "           Habilitation Personne : " << QStringList{"ctl_103", "ctl_102", "ctl_2"}
            << dupont_lock_rows;
        QTest::newRow("by lock") << int{mode_habil_lock} << 15 << lock1
                                 << QStringList{"ctl_106", "ctl_105", "ctl_103", "ctl_102", "ctl_2"}
                                 << entree_a_person_rows;
        QTest::newRow("choose lock")
            << int{mode_choose_lock} << 14 << "           Habilitation serrure ?"
            << QStringList{"ctl_102", "ctl_2"} << lock_rows;
        QTest::newRow("choose person")
            << int{mode_choose_person} << 14 << "           Habilitation Personne ?"
            << QStringList{"ctl_102", "ctl_2"} << person_rows;
        QTest::newRow("master") << int{mode_habil_master} << 22
                                << QString::fromUtf8("  Habilitation Maître   ")
                                << QStringList{"ctl_103", "ctl_102", "ctl_2"}
                                << entree_a_person_rows;
        QTest::newRow("to key") << int{mode_transfer_key} << 14
                                << "  Transfer habilitation serrure ?"
                                << QStringList{"ctl_102", "ctl_2"} << lock_rows;
        QTest::newRow("to box") << int{mode_transfer_box} << 14
                                << "  Transfer habilitation serrure ?"
                                << QStringList{"ctl_102", "ctl_2"} << lock_rows;
    }
    void eachModeOpensWithItsCaptionColumnsRowsAndButtons() {
        QFETCH(int, mode);
        QFETCH(int, templ);
        QFETCH(QString, caption);
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, rows);
        parm_ram[0] = static_cast<std::uint8_t>(mode);
        // The by-person, by-lock and master modes append the current record's line, as print_affec
        // or print_appel_ser formats it, to the caption; the other modes show the caption alone,
        // so line stays empty.
        set_current_record(1);  // DUPONT, or ENTREE A
        std::string line;
        if (mode == mode_habil_person) print_affec(line, nullptr, 1, 0x1F, 1);
        if (mode == mode_habil_lock || mode == mode_habil_master)
            print_appel_ser(line, nullptr, 1, 0x3F, 1);

        ListDialog dialog(nullptr, templ);
        QCOMPARE(dialog.windowTitle(), caption + qt_text(line));
        QVERIFY(hWndList);
        const ListMode& m = *list_mode(mode);
        // Column count, titles and minimum widths all come from the mode's entry in list_mode, so
        // changing that table changes what this loop expects.
        QCOMPARE(nb_colonne, static_cast<int>(m.columns->size()));
        for (int c = 0; c < nb_colonne; ++c) {
            QString title;
            QVERIFY(Nam_colonn(hWndList, c, title));
            QCOMPARE(title, qt_text(load_string((*m.columns)[c].title)));
            QVERIFY(hWndList->header()->sectionSize(c) >= int((*m.columns)[c].width));
        }
        QCOMPARE(shown_rows(), rows);

        // The dialog is shown before mapTo so that the buttons have real positions; the final
        // count check makes any extra button fail.
        dialog.show();
        QStringList shown;
        int last_x = -1;
        for (const QString& name : buttons) {
            auto* b = dialog.findChild<QPushButton*>(name);
            QVERIFY2(b, qPrintable(name));
            const int x = b->mapTo(&dialog, QPoint(0, 0)).x();
            QVERIFY2(x > last_x, "buttons run left to right");
            last_x = x;
        }
        QCOMPARE(dialog.findChildren<QPushButton*>().size(), buttons.size());
    }

    void listBoxModesAndKeyDataModesOpenWithoutRows() {
        // A change log with no line and an unknown lock both still open; these modes build no list
        // view, so hWndList stays null.
        write_bytes("warden2.evl", {});  // a change log with no line yet
        parm_ram[0] = mode_change_log;
        ListDialog log(nullptr, 21);
        QVERIFY(!log.ended_at_opening());
        QCOMPARE(log.windowTitle(), QString::fromUtf8("         Evolution des affectation Clés "));
        QVERIFY(log.findChild<QListWidget*>("ctl_101"));
        QVERIFY(!hWndList);

        parm_ram[0] = mode_key_config;
        // The key-config caption is checked against print_appel_ser of record 1, with nbr_ser set
        // to ENTREE A's number.
        nbr_ser = 0x20000003;  // ENTREE A
        std::string line;
        print_appel_ser(line, nullptr, 1, 0x27, 1);
        ListDialog config(nullptr, 10);
        QCOMPARE(config.windowTitle(), "           Habilitations " + qt_text(line));
        QCOMPARE(nb_colonne, 5);

        parm_ram[0] = mode_events;
        // 0x999 is 2457, the number the events caption shows for a lock that no record holds.
        nbr_ser = 0x30000999;  // not in the database: its number and model
        ListDialog events(nullptr, 20);
        QCOMPARE(events.windowTitle(), QString(" Evenements     2457 Wdn_lx2  "));
    }

    void escapeEndsEveryModeLikeSortir() {
        // The list box modes open on a change log, and on a history file once it is chosen.
        write_bytes("warden2.evl", {'+', '\r', '\n'});
        const std::string archive = "1437209140 Evenements \r\n";
        write_bytes("archive.hst", {archive.begin(), archive.end()});
        // Indexed by mode, 0 to 12: the template each mode opens with.
        const int templates[] = {10, 20, 11, 9, 22, 15, 14, 14, 21, 21, 22, 14, 14};
        for (int mode = 0; mode < 13; ++mode) {
            parm_ram[0] = static_cast<std::uint8_t>(mode);
            set_current_record(0);
            const auto escape = [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); };
            // The chooser answers archive.hst so that the history mode opens without a file
            // dialog; it is removed after each call so that it cannot leak into the next iteration
            // or test.
            install_hist_file_chooser([](QWidget*, int) { return std::string("archive.hst"); });
            on_next_modal(escape);
            // Escape returns -1 in every mode, as the leave button does, and closing clears
            // hWndList.
            QCOMPARE(List(nullptr, templates[mode]), -1);
            install_hist_file_chooser(nullptr);
            QVERIFY(!hWndList);
        }
    }

    void okInASelectionEndsWithTheSelectedRecord() {
        parm_ram[0] = mode_choose_lock;
        on_next_modal([](QWidget* w) { click(w, "ctl_102"); });
        QCOMPARE(List(nullptr, 14), -1);  // nothing selected

        on_next_modal([](QWidget* w) {
            // After the sort, row 0 is CAVE; List returns its record index 2, not the row position
            // 0.
            hWndList->header()->sectionClicked(0);  // CAVE, ENTREE A, PORTE B
            select_row(0);
            click(w, "ctl_102");
        });
        QCOMPARE(List(nullptr, 14), 2);

        parm_ram[0] = mode_choose_person;
        on_next_modal([](QWidget*) {
            hWndList->header()->sectionClicked(0);  // BERNARD first
            // In a choose mode a double click ends the dialog like OK; BERNARD is record 3.
            double_click(hWndList, 0);
        });
        QCOMPARE(List(nullptr, 14), 3);
    }

    void sortirEndsASelectionWithMinusOneWhateverIsSelected() {
        parm_ram[0] = mode_transfer_key;
        on_next_modal([](QWidget* w) {
            select_row(1);
            click(w, "ctl_2");
        });
        QCOMPARE(List(nullptr, 14), -1);
    }

    void lockDirectoryAddsModifiesAndDeletesTheShownRecord() {
        parm_ram[0] = mode_locks;
        ListDialog dialog(nullptr, 9);
        dialog.show();

        // The add form gets number 12 and the name garage; the name is stored in upper case as
        // record 3, and its row is appended at position 3 with pid 3, since no sort has run yet.
        on_next_modal([](QWidget* w) {
            w->findChild<QLineEdit*>("ctl_101")->setText("12");
            w->findChild<QLineEdit*>("ctl_103")->setText("garage");
            click(w, "ctl_1");
        });
        click(&dialog, "ctl_106");
        QCOMPARE(nb_ser(), 4u);
        QCOMPARE(hWndList->model()->rowCount(), 4);
        QCOMPARE(cell(3, 0), QString("GARAGE"));
        QCOMPARE(ListView_Pid(hWndList, 3), 3);

        // Sorted by appellation, the selected row is PORTE B: record 0.
        hWndList->header()->sectionClicked(0);
        select_row(find_row("PORTE B"));
        on_next_modal([](QWidget* w) {
            // The modify form shows record 0's number padded to eight digits; field ctl_114 holds
            // the code shown in column 4.
            QCOMPARE(w->findChild<QLineEdit*>("ctl_101")->text(), QString("00000005"));
            w->findChild<QLineEdit*>("ctl_114")->setText("77");
            click(w, "ctl_1");
        });
        click(&dialog, "ctl_103");
        QCOMPARE(field_text(ser(0) + ser_rec::code, ser_rec::code_width), "77");
        QCOMPARE(cell(find_row("PORTE B"), 4), QString("77"));

        // A double click asks to modify the row; leaving the dialog changes nothing.
        parm_ram[2] = 0;
        set_current_record(0);
        // A snapshot of the current record proves that leaving the modify form writes nothing
        // back.
        std::vector<std::uint8_t> before(ptr, ptr + used_length());
        on_next_modal([](QWidget* w) { click(w, "ctl_2"); });
        // The double click makes CAVE (record 2) current and sets parm_ram[2] to 1 before the form
        // opens; QTRY waits for that rather than assuming it happened at once.
        double_click(hWndList, find_row("CAVE"));
        QTRY_COMPARE(current_record(), 2);
        QCOMPARE(parm_ram[2], 1);
        QCOMPARE(std::vector<std::uint8_t>(ptr, ptr + used_length()), before);

        // Deleting ENTREE A (record 1) lowers CAVE and GARAGE by one.
        select_row(find_row("ENTREE A"));
        // Deleting record 1 shifts every later record down by one, in both the row pids and the
        // stored records.
        click(&dialog, "ctl_105");
        QCOMPARE(nb_ser(), 3u);
        QCOMPARE(find_row("ENTREE A"), -1);
        QCOMPARE(ListView_Pid(hWndList, find_row("CAVE")), 1);
        QCOMPARE(ListView_Pid(hWndList, find_row("GARAGE")), 2);
        QCOMPARE(ListView_Pid(hWndList, find_row("PORTE B")), 0);
        QCOMPARE(field_text(ser(1) + ser_rec::appellation, 16), "CAVE");
        // Every authorization on ENTREE A went; CAVE's master couple follows its lock.
        QCOMPARE(nb_lien(), 2u);
        // Offset 2 is a link's lock half: DUPONT's PORTE B link keeps 0, and the master couple's
        // lock half drops from 0x8002 to 0x8001 as CAVE becomes record 1.
        QCOMPARE(get_u16(lien(0) + 2), 0);
        QCOMPARE(get_u16(lien(1) + 2), 0x8001);
        QVERIFY(std::filesystem::exists("warden2.gst"));
        QVERIFY(!std::filesystem::exists("warden2.evl"));  // locks leave no change-log line
        QCOMPARE(shown_rows(),
                 (QStringList{"CAVE|7|Warden||||", "GARAGE|12|Warden2|||80  clefs|Non",
                              "PORTE B|5|Warden2||77|80  clefs|Non"}));
    }

    // With no row selected, nothing changes and no message appears; in the persons mode ctl_103 is
    // the delete button, as the last test shows, so no change-log line appears either.
    void withoutASelectionModifyAndDeleteDoNothing() {
        parm_ram[0] = mode_locks;
        ListDialog locks(nullptr, 9);
        click(&locks, "ctl_103");
        click(&locks, "ctl_105");
        QCOMPARE(nb_ser(), 3u);
        QVERIFY(fx->op.messages.empty());

        parm_ram[0] = mode_persons;
        ListDialog persons(nullptr, 11);
        click(&persons, "ctl_103");
        QCOMPARE(nb_affec(), 4u);
        QVERIFY(!std::filesystem::exists("warden2.evl"));
    }

    // A header click sorts the names as a French operator reads them.
    void theNameColumnSortsInFrenchOrder() {
        // Stored in this order; sorted: accents beside their base letter, case not counted
        // (equal texts keep their stored order), hyphens and apostrophes passed over, Œ as OE.
        const char* stored[] = {"ZO\xC9",
                                "\xC9MILE",
                                "EMMA",
                                "dupont",
                                "OSCAR",
                                "JEAN-PIERRE",
                                "\xC7"
                                "A",
                                "EDOUARD",
                                "DUPONT",
                                "\x8C"
                                "UVRE",
                                "D'ARC",
                                "CB",
                                "JEANNOT",
                                "CA",
                                "DARC",
                                "\xC9TIENNE",
                                "OEUF",
                                "Durand",
                                "ETIENNE",
                                "ANDR\xC9"};
        // Worked cases: D'ARC and DARC are equal once the apostrophe is skipped, so they keep
        // stored order; JEANNOT comes before JEAN-PIERRE by comparing N with P; OEUF comes before
        // ŒUVRE (read as OEUVRE) by comparing F with V. Where only an accent differs, the plain
        // form comes first (CA before ÇA, ETIENNE before ÉTIENNE). The stored literals split
        // "\xC7" "A" because a hex escape would otherwise swallow the A.
        const QStringList sorted = {"ANDRÉ",       "CA",     "ÇA",      "CB",      "D'ARC",
                                    "DARC",        "dupont", "DUPONT",  "Durand",  "EDOUARD",
                                    "ÉMILE",       "EMMA",   "ETIENNE", "ÉTIENNE", "JEANNOT",
                                    "JEAN-PIERRE", "OEUF",   "ŒUVRE",   "OSCAR",   "ZOÉ"};
        std::vector<std::vector<std::uint8_t>> persons;
        for (const char* name : stored)
            persons.push_back(person_record(name, 0x10));
        // Replaces the whole site: these twenty persons, with no locks and no links.
        build_database(persons, {}, {});
        parm_ram[0] = mode_persons;
        ListDialog dialog(nullptr, 11);
        hWndList->header()->sectionClicked(0);
        QStringList shown;
        for (int p = 0; p < hWndList->model()->rowCount(); ++p)
            shown << cell(p, 0);
        QCOMPARE(shown, sorted);
    }

    // Numbers still sort as text.
    void aNumberColumnSortsAsText() {
        const char* matricules[] = {"9", "100", "10", "2"};
        std::vector<std::vector<std::uint8_t>> persons;
        for (const char* m : matricules) {
            // Every name is the same, so only column 1, the matricule written here, decides the
            // order.
            persons.push_back(person_record("X", 0x10));
            put_field_text(persons.back().data() + affec_rec::matricule, affec_rec::matricule_width,
                           m);
        }
        build_database(persons, {}, {});
        parm_ram[0] = mode_persons;
        ListDialog dialog(nullptr, 11);
        hWndList->header()->sectionClicked(1);
        QStringList shown;
        for (int p = 0; p < hWndList->model()->rowCount(); ++p)
            shown << cell(p, 1);
        // Character by character: "10" is a prefix of "100", and '1' < '2' < '9'.
        QCOMPARE(shown, QStringList({"10", "100", "2", "9"}));
    }

    void deletingAPersonLogsItAndRemovesItsAuthorizations() {
        parm_ram[0] = mode_persons;
        ListDialog dialog(nullptr, 11);
        hWndList->header()->sectionClicked(0);  // BERNARD, DUPONT, ÉLODIE, MARTIN
        select_row(find_row("DUPONT"));
        std::string expected;
        // The expected log line is the person's line with its first character replaced by '-',
        // followed by CRLF; it ends with the fixed clock's date.
        print_affec(expected, nullptr, 1, 0x8019, 1);
        expected[0] = '-';
        const std::uint8_t transfer[4] = {1, 2, 0xDD, 0x07};
        // ENTREE A gets a transfer date so the test can show that deleting a person leaves it as
        // it was.
        std::memcpy(ser(1) + ser_rec::transfer, transfer, 4);

        click(&dialog, "ctl_103");
        QCOMPARE(evol_text(), expected + "\r\n");
        QVERIFY(expected.ends_with(" 07 03 2013 "));
        QCOMPARE(nb_affec(), 3u);
        // DUPONT's three links go, the master couple among them; BERNARD's link follows him from
        // person 3 to 2.
        QCOMPARE(nb_lien(), 1u);  // only BERNARD's, now person 2
        QCOMPARE(get_u16(lien(0)), 2);
        QCOMPARE(std::memcmp(ser(1) + ser_rec::transfer, transfer, 4), 0);  // still up to date
        QCOMPARE(ListView_Pid(hWndList, find_row("BERNARD")), 2);
        QCOMPARE(ListView_Pid(hWndList, find_row(QString::fromUtf8("ÉLODIE"))), 1);
        QCOMPARE(ListView_Pid(hWndList, find_row("MARTIN")), 0);
        QCOMPARE(
            shown_rows(),
            (QStringList{"BERNARD|||A01|000000000040|A01|000000000040",
                         QString::fromUtf8("\xC3\x89LODIE|||A01|000000000030|A01|000000000030"),
                         "MARTIN|||A01|000000000010|A01|000000000010"}));
    }
};

QTEST_MAIN(TestListDialog)
#include "test_list_dialog.moc"
