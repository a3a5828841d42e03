// The simulated hardware comes before Qt, whose "slots" keyword would rename one of its fields.
#include "key_fixtures.h"

#include <QHeaderView>
#include <QLabel>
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
#include "gui/key_dialogs.h"
#include "gui/list_dialog.h"
#include "gui/list_view.h"
#include "keylink/com_port.h"
#include "keylink/key_memory.h"
#include "lists/list_modes.h"
#include "modal.h"
#include "present/dates.h"
#include "present/record_lines.h"
#include "window_fixture.h"
#include "workdir.h"

using namespace warden;
using namespace warden::test;

namespace {

// Finds the label the dialog names "ctl_" followed by the id, so 120 reads ctl_120; the tests
// compare the whole text, trailing blanks included.
QString text_of(QWidget* w, int id) {
    return w->findChild<QLabel*>(QStringLiteral("ctl_%1").arg(id))->text();
}

// Reads the change log as raw bytes into a string, so its Windows-1252 bytes stay unconverted and
// each line keeps its "\r\n" end.
std::string evol_text() {
    const auto bytes = read_bytes("warden2.evl");
    return {bytes.begin(), bytes.end()};
}

// Fills the assignment dialog and presses one of its two buttons.
void fill_affect(QWidget* w, const QString& name, int button) {
    // The person's name goes in ctl_101; the other two fields get fixed values so that only the
    // name changes between tests.
    w->findChild<QLineEdit*>("ctl_101")->setText(name);
    w->findChild<QLineEdit*>("ctl_113")->setText("M1");
    w->findChild<QLineEdit*>("ctl_114")->setText("G1");
    // The button id becomes its object name, so 1 clicks ctl_1 and 103 clicks ctl_103; the tests
    // below use 1 with two offered keys and 103 with one.
    click(w, QStringLiteral("ctl_%1").arg(button));
}

}  // namespace

// Each test starts from a fixture on the fixed clock, a simulated rig with a reader on port 1, a
// key offer built over both, and a database of DUPONT and the lock PORTE B with no links.
class TestKeyDialogs : public QObject {
    Q_OBJECT

    std::optional<WindowFixture> fx;
    std::unique_ptr<sim::SimRig> rig;
    // The keys the next registration takes; a test sets them before it clicks ctl_105 in the
    // directory.
    std::unique_ptr<KeyOffer> offer;

private slots:
    void init() {
        fx.emplace(fixed_clock);
        rig = std::make_unique<sim::SimRig>();
        rig->plug_reader(1);
        // The offer is built from the fixture's operator and the rig, so it must come after both;
        // cleanup resets the three in the reverse order.
        offer = std::make_unique<KeyOffer>(fx->op, *rig);
        // DUPONT holds a pair whose second key ends in 0x78.
        auto dupont = person_record("DUPONT", 0x060504030277);
        // The second key's serial differs from the first only in its last byte, 0x78 against 0x77,
        // so identifying a key ending in 0x78 must match the second key field.
        const std::uint8_t second[6] = {6, 5, 4, 3, 2, 0x78};
        std::copy(second, second + 6, dupont.begin() + affec_rec::key2_serial);
        build_database({dupont}, {lock_record(0x20000005, "PORTE B")}, {});
    }
    void cleanup() {
        offer.reset();
        rig.reset();
        fx.reset();
    }

    void theAssignmentDialogOpensWithTodayAndCanBeLeft() {
        on_next_modal([](QWidget* w) {
            QCOMPARE(w->windowTitle(), QString("Affectation"));
            // The date field shows the fixed clock's day with its padding; Escape leaves the
            // dialog, and Affect then returns 0.
            QCOMPARE(w->findChild<QLineEdit*>("ctl_102")->text(), QString("   7/ 3/2013 "));
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QCOMPARE(Affect(nullptr), 0);
    }

    void thePersonDirectoryAddsPersonsWithAPairAndWithOneKey() {
        parm_ram[0] = mode_persons;
        ListDialog directory(nullptr, 11);
        directory.show();

        // Two offered keys fill both key fields: their last serial bytes land at offsets 21 and 33
        // of the new record, and the lower-case name entered is stored and listed upper-cased.
        offer->keys = {key(0x01, 0x31), key(0x01, 0x32)};
        on_next_modal([](QWidget* w) { fill_affect(w, QString::fromUtf8("lefèvre"), 1); });
        click(&directory, "ctl_105");
        QCOMPARE(nb_affec(), 2u);
        QCOMPARE(hWndList->model()->rowCount(), 2);
        QCOMPARE(hWndList->model()->index(1, 0).data().toString(), QString::fromUtf8("LEFÈVRE"));
        QCOMPARE(ListView_Pid(hWndList, 1), 1);
        QCOMPARE(affec(1)[21], 0x31);
        QCOMPARE(affec(1)[33], 0x32);

        // With one offered key and button 103, the key lands in the field at offset 33.
        offer->keys = {key(0x01, 0x33)};
        on_next_modal([](QWidget* w) { fill_affect(w, "seul", 103); });
        click(&directory, "ctl_105");
        QCOMPARE(nb_affec(), 3u);
        QCOMPARE(affec(2)[33], 0x33);

        // One "+" line per person added, built like the directory's own lines.
        std::string expected;
        for (std::uint16_t p : {1, 2}) {
            std::string line;
            // Each expected line is the directory's own line for the record with its first
            // character replaced by '+', as the log writes an addition.
            print_affec(line, nullptr, p, 0x8019, 1);
            line[0] = '+';
            expected += line + "\r\n";
        }
        QCOMPARE(evol_text(), expected);
        QVERIFY(expected.starts_with("+"));
        // The È of the name is written in Windows-1252, as the byte 0xC8.
        QVERIFY(expected.find("LEF\xC8VRE") != std::string::npos);
    }

    void aPersonAddedThenDeletedLeavesBothLinesInTheChangeLog() {
        parm_ram[0] = mode_persons;
        ListDialog directory(nullptr, 11);
        directory.show();
        offer->keys = {key(0x01, 0x34)};
        on_next_modal([](QWidget* w) { fill_affect(w, "passant", 103); });
        click(&directory, "ctl_105");
        std::string added;
        print_affec(added, nullptr, 1, 0x8019, 1);
        added[0] = '+';

        // Row 1 is the person just added, DUPONT staying in row 0; ctl_103 deletes it.
        hWndList->setCurrentIndex(hWndList->model()->index(1, 0));
        std::string deleted = added;
        // A deletion is logged as the same line with '-' in place of '+', after the addition, so
        // the log keeps both.
        deleted[0] = '-';
        click(&directory, "ctl_103");
        QCOMPARE(evol_text(), added + "\r\n" + deleted + "\r\n");
        QCOMPARE(nb_affec(), 1u);
        QCOMPARE(hWndList->model()->rowCount(), 1);
    }

    void aRefusedRegistrationAddsNoRow() {
        parm_ram[0] = mode_persons;
        ListDialog directory(nullptr, 11);
        directory.show();
        on_next_modal([](QWidget* w) {
            // The name entered in lower case matches DUPONT's stored upper-case name, so
            // registration is refused; ctl_2 then leaves the dialog.
            fill_affect(w, "dupont", 1);  // name in use: the dialog stays open
            QVERIFY(w->isVisible());
            click(w, "ctl_2");
        });
        click(&directory, "ctl_105");
        QCOMPARE(hWndList->model()->rowCount(), 1);
        // A refused registration writes no change log at all.
        QVERIFY(!std::filesystem::exists("warden2.evl"));
    }

    void identifyingAKeyNamesItsHolder() {
        parm_ram[0] = mode_persons;
        ListDialog directory(nullptr, 11);
        directory.show();
        rig->place(key(0x01, 0x78));  // DUPONT's second key
        on_next_modal([](QWidget* w) {
            // The labels 120 to 124 show the serial, a two-digit field, the key's use, the
            // holder's name and an empty state line.
            QCOMPARE(text_of(w, 120), QString("060504030278"));
            QCOMPARE(text_of(w, 121), QString("01 "));
            QCOMPARE(text_of(w, 122), QString("ACCES    "));
            QCOMPARE(text_of(w, 123), QString("Affectation :  DUPONT           "));
            QCOMPARE(text_of(w, 124), QString());
            click(w, "ctl_1");
        });
        click(&directory, "ctl_106");
        QCOMPARE(nb_affec(), 1u);
    }

    // Each row gives the key kind, the state byte written at offset 32 of the key memory, and the
    // texts of labels 122, 123 and 124.
    void identificationTable_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("affectation");
        QTest::addColumn<QString>("etat");
        // The holder key's number 0x80001234 shows as N°= 4660, which is 0x1234 in decimal.
        QTest::newRow("holder") << 3 << 0 << QString::fromUtf8("TITUL     N°= 4660 ")
                                << "Affectation : Pas d'affectation "
                                << "";
        // The INIT rows differ only in the state byte: 0xFF reads as valid, 0 as devalidated.
        QTest::newRow("INIT valid") << 4 << 0xFF << "INIT     "
                                    << "Affectation :        5 Warden2  "
                                    << "Etat :  Initialisation valide";
        QTest::newRow("INIT not valid") << 4 << 0 << "INIT     "
                                        << "Affectation :        5 Warden2  "
                                        << QString::fromUtf8("Etat :  Initialisation devalidée");
        QTest::newRow("320 keys") << 8 << 0 << "320clef  "
                                  << "Affectation :        5 Warden2  "
                                  << "";
    }
    void identificationTable() {
        QFETCH(int, kind);
        QFETCH(int, state);
        QFETCH(QString, type);
        QFETCH(QString, affectation);
        QFETCH(QString, etat);
        const std::uint32_t number = kind == 3 ? 0x80001234 : 0x20000005;
        auto k = kind_key(static_cast<std::uint8_t>(kind), 0x41, number);
        k->memory[32] = static_cast<std::uint8_t>(state);
        rig->place(k);
        // The port must open and the identification read must return 0 before identite shows its
        // dialog from the key just read.
        QVERIFY(com_init(nullptr, 1) != 0);
        QCOMPARE(lec_ident(nullptr), 0);
        on_next_modal([&](QWidget* w) {
            QCOMPARE(text_of(w, 121), QString("09 "));
            QCOMPARE(text_of(w, 122), type);
            QCOMPARE(text_of(w, 123), affectation);
            QCOMPARE(text_of(w, 124), etat);
            click(w, "ctl_1");
        });
        identite(nullptr);
    }

    void theBankChoiceListsTheBanksHoldingData() {
        auto hist = key(0x0C, 0x51);
        // Each bank is 2048 bytes: a first byte of 1, the four marker bytes at offset 2038 and the
        // lock number as a 32-bit value at offset 2044.
        auto bank = [&](int b, std::uint32_t lock, bool marker) {
            hist->memory[b * 2048] = 1;
            const std::uint8_t m[4] = {0x55, 0xAA, 0xA5, 0x5A};
            if (marker) std::copy(m, m + 4, hist->memory.begin() + b * 2048 + 2038);
            put_u32(hist->memory.data() + b * 2048 + 2044, lock);
        };
        bank(0, 0x20000005, true);   // PORTE B
        bank(1, 0x30000099, true);   // a lock not in the database
        // Banks 2 and 3 have no marker: the list keeps bank 3, whose number 7 is below 10, and
        // drops bank 2.
        bank(2, 0x20000006, false);  // no marker: not a bank of data
        bank(3, 7, false);           // a number below 10 needs none
        rig->place(hist);
        QVERIFY(com_init(nullptr, 1) != 0);

        on_next_modal([](QWidget* w) {
            QCOMPARE(w->windowTitle(), QString("Selection banque"));
            auto* list = w->findChild<QListWidget*>("ctl_101");
            QCOMPARE(list->count(), 3);
            QCOMPARE(list->item(0)->text(), QString::fromUtf8("Serrure N°: PORTE B"));
            // A lock absent from the database is listed by number and family: 0x30000099 shows as
            // 153, which is 0x99, with Wdn_lx2.
            QCOMPARE(list->item(1)->text(), QString("     153 Wdn_lx2  "));
            QCOMPARE(list->item(2)->text(), QString("       7 Warden   "));
            // OK with no row chosen closes the dialog, and select_bank returns -1.
            click(w, "ctl_1");  // nothing chosen yet
            QVERIFY(!w->isVisible());
        });
        QCOMPARE(select_bank(nullptr), -1);

        on_next_modal([](QWidget* w) {
            auto* list = w->findChild<QListWidget*>("ctl_101");
            double_click(list, 1);  // only "&OK" ends the choice
            QVERIFY(w->isVisible());
            // Row 2 of the list is bank 3, since bank 2 is skipped; select_bank returns the bank
            // number, not the row.
            list->setCurrentRow(2);
            click(w, "ctl_1");
        });
        QCOMPARE(select_bank(nullptr), 3);

        // ctl_2 leaves the choice and returns -1.
        on_next_modal([](QWidget* w) { click(w, "ctl_2"); });
        QCOMPARE(select_bank(nullptr), -1);
    }

    void anEmptyHistoryKeyHasNoBankToChoose() {
        rig->place(key(0x0C, 0x52));
        QVERIFY(com_init(nullptr, 1) != 0);
        // With no bank holding data, select_bank shows its message without opening the dialog and
        // returns -1.
        QCOMPARE(select_bank(nullptr), -1);
        QCOMPARE(fx->op.texts().back(),
                 std::string(" Pas de donnée disponible sur clef Historique "_cp.c_str()));
    }
};

QTEST_MAIN(TestKeyDialogs)
#include "test_key_dialogs.moc"
