/*
 * Checks the lock form opened by Aff_ser and the date form opened by Date, with each modal filled
 * and closed through on_next_modal. run_lock_dialog fills the fields, presses OK and, when the
 * form refuses and stays open, presses leave, so a refusal returns 0 and leaves one message in the
 * fixture. parm_ram[2] picks a new lock (0) or a change to the current record (1). The tests check
 * the order of the OK checks, the bytes stored for each model and option, the fields frozen on
 * modification, and the dates that the date form accepts.
 */
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <optional>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "base/parm_ram.h"
#include "db/records.h"
#include "db_fixtures.h"
#include "fixed_clock.h"
#include "gui/date_dialog.h"
#include "gui/lock_dialog.h"
#include "modal.h"
#include "present/dates.h"
#include "window_fixture.h"
#include "workdir.h"

using namespace warden;
using namespace warden::test;

namespace {

// 7 March 2013, 9:45: an hour of one digit shows its leading blank.
date_time morning_clock() {
    return make_date(7, 3, 2013, 9, 45);
}

// Finds an edit by its control number, named "ctl_<id>".
QLineEdit* edit(QWidget* w, int id) {
    return w->findChild<QLineEdit*>(QStringLiteral("ctl_%1").arg(id));
}
// The lock dialog filled with these texts and pressed "&OK": its result (-1 while it stays open).
int run_lock_dialog(const QString& number, const QString& appellation, int model_id = 0,
                    const QString& date = {}, const QString& battery = {}, int option_id = 0) {
    // The number edit is filled only when enabled, since modification disables it; the date,
    // battery, model and option are touched only when given.
    int result = -1;
    on_next_modal([&](QWidget* w) {
        if (edit(w, 101)->isEnabled()) edit(w, 101)->setText(number);
        edit(w, 103)->setText(appellation);
        if (!date.isEmpty()) edit(w, 102)->setText(date);
        if (!battery.isEmpty()) edit(w, 104)->setText(battery);
        if (model_id) button(w, model_id)->click();
        if (option_id) button(w, option_id)->click();
        button(w, 1)->click();
        if (w->isVisible()) button(w, 2)->click();  // refused: leave
    });
    result = Aff_ser(nullptr);
    return result;
}

}  // namespace

class TestLockDialog : public QObject {
    Q_OBJECT

    std::optional<WindowFixture> fx;

private slots:
    void init() {
        fx.emplace(morning_clock);
        // Lock 0: PORTE B, number 5, Warden2; lock 1: CAVE, number 7, Warden.
        build_database({}, {lock_record(0x20000005, "PORTE B"), lock_record(7, "CAVE", 0x01)}, {});
        // Every test starts in new-lock mode unless it sets parm_ram[2] to 1.
        parm_ram[2] = 0;
    }
    void cleanup() { fx.reset(); }

    void aNewLockOpensWithTodayAndWarden2With80Keys() {
        on_next_modal([](QWidget* w) {
            QCOMPARE(w->windowTitle(), QString("Affectation Serrure"));
            // The battery date defaults to four years after today.
            QCOMPARE(edit(w, 102)->text(), QString(" 7/ 3/2013"));
            QCOMPARE(edit(w, 104)->text(), QString(" 7/ 3/2017"));
            QVERIFY(button(w, 107)->isChecked());
            QVERIFY(button(w, 110)->isChecked());
            QVERIFY(button(w, 110)->isEnabled());
            QVERIFY(w->findChild<QLabel*>("ctl_130")->isEnabled());
            QCOMPARE(edit(w, 112)->text(), QString("??"));
            QVERIFY(!edit(w, 112)->isEnabled());
            button(w, 109)->click();  // "Warden" has no key-count option
            QVERIFY(!button(w, 110)->isEnabled());
            QVERIFY(!w->findChild<QWidget*>("ctl_108")->isEnabled());
            button(w, 115)->click();
            QVERIFY(button(w, 111)->isEnabled());
            button(w, 2)->click();
        });
        QCOMPARE(Aff_ser(nullptr), 0);
        QCOMPARE(nb_ser(), 2u);
    }

    void okChecksInOrder_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("appellation");
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("battery");
        QTest::addColumn<QString>("message");  // empty: accepted
        const QString zero = QString::fromUtf8(" Le Numero de serrure  doit être different de 0");
        const QString big =
            QString::fromUtf8(" Le Numero de serrure  doit être inferieur à  200 000 000");
        const QString used = QString::fromUtf8(" Numero Serrure deja utilisé ");
        const QString name = QString::fromUtf8("Appellation deja utilisée");
        const QString bad_date = " Date  Invalide ";
        // Rows show the order of the checks: a bad number is reported before an empty name, a
        // duplicate number before the name, and the name before the dates.
        QTest::newRow("0 before the empty name") << "0"
                                                 << "" << 0 << ""
                                                 << "" << zero;
        QTest::newRow("empty number") << ""
                                      << "X" << 0 << ""
                                      << "" << zero;
        QTest::newRow("not a number") << "abc"
                                      << "X" << 0 << ""
                                      << "" << zero;
        // 268435456 is 2^28; it and 300000000 share one message, while 268435455 (2^28 − 1), the
        // last row, is accepted.
        QTest::newRow("28 bits + 1") << "268435456"
                                     << "X" << 0 << ""
                                     << "" << big;
        QTest::newRow("300 000 000") << "300000000"
                                     << "X" << 0 << ""
                                     << "" << big;
        // A negative number gets the upper-bound message, not the zero message.
        QTest::newRow("negative") << "-5"
                                  << "X" << 0 << ""
                                  << "" << big;
        QTest::newRow("number used") << "5"
                                     << "" << 0 << ""
                                     << "" << used;
        // Number 5 is PORTE B's under the default model, yet it is accepted with button 109, so a
        // duplicate is judged by number and model together.
        QTest::newRow("same number other model") << "5"
                                                 << "GARAGE" << 109 << ""
                                                 << ""
                                                 << "";
        QTest::newRow("empty name") << "6"
                                    << "" << 0 << ""
                                    << ""
                                    << " Nom obligatoire ";
        // Name collisions ignore case: "porte b" clashes with PORTE B.
        QTest::newRow("name in lower case") << "6"
                                            << "porte b" << 0 << ""
                                            << "" << name;
        QTest::newRow("bad date") << "6"
                                  << "GARAGE" << 0 << "31/04/2013"
                                  << "" << bad_date;
        QTest::newRow("bad battery date") << "6"
                                          << "GARAGE" << 0 << ""
                                          << "30/02/2014" << bad_date;
        QTest::newRow("largest number") << "268435455"
                                        << "GARAGE" << 0 << ""
                                        << ""
                                        << "";
    }
    void okChecksInOrder() {
        QFETCH(QString, number);
        QFETCH(QString, appellation);
        QFETCH(int, model);
        QFETCH(QString, date);
        QFETCH(QString, battery);
        QFETCH(QString, message);
        const int result = run_lock_dialog(number, appellation, model, date, battery);
        // An accepted form returns 1 and adds a third record; a refused form returns 0, adds
        // nothing and shows exactly one message, with template 8, whose CP-1252 text is compared
        // in UTF-8.
        if (message.isEmpty()) {
            QCOMPARE(result, 1);
            QVERIFY(fx->op.messages.empty());
            QCOMPARE(nb_ser(), 3u);
        } else {
            QCOMPARE(result, 0);
            QCOMPARE(fx->op.texts().size(), size_t(1));
            QCOMPARE(QString::fromUtf8(utf8_from_1252(fx->op.texts()[0])), message);
            QCOMPARE(fx->op.messages[0].templ, 8);
            QCOMPARE(nb_ser(), 2u);
        }
    }

    void aNewLockIsStoredWithItsModelAndOption() {
        // "1/2/13" is read as 1 February 2013; the battery date keeps its default of 7 March 2017,
        // as bytes 24 and 26 show.
        QCOMPARE(run_lock_dialog("123", QString::fromUtf8("entrée"), 0, "1/2/13", "", 111), 1);
        const std::uint8_t* r = ser(2);
        // 123 is 0x7B: the default model stores 0x2000007B, button 109 stores 124 with nothing
        // above it, and button 106 stores 0x1000007D for 125.
        QCOMPARE(get_u32(r), 0x2000007Bu);
        QCOMPARE(field_text(r + ser_rec::appellation, 16), std::string_view("ENTR\xC9"
                                                                            "E"));
        QCOMPARE(r[ser_rec::model], 0x22);
        QCOMPARE(r[20], 1);
        QCOMPARE(r[21], 2);
        QCOMPARE(get_u16(r + 22), 2013);
        QCOMPARE(r[24], 7);
        QCOMPARE(get_u16(r + 26), 2017);
        // Bytes 43 to 63 of a new lock stay zero.
        for (int i = 43; i < 64; ++i)
            QCOMPARE(r[i], 0);
        QVERIFY(std::filesystem::exists("warden2.gst"));

        // "Warden" takes byte 42 = 1 whatever the option buttons showed.
        QCOMPARE(run_lock_dialog("124", "B", 109), 1);
        QCOMPARE(ser(3)[ser_rec::model], 1);
        QCOMPARE(get_u32(ser(3)), 124u);
        QCOMPARE(run_lock_dialog("125", "C", 106), 1);
        QCOMPARE(ser(4)[ser_rec::model], 3);
        QCOMPARE(get_u32(ser(4)), 0x1000007Du);
    }

    void aModifiedLockKeepsNumberModelAndFamilyAndLosesItsTransferDate() {
        std::uint8_t* r = ser(0);
        std::memcpy(r + ser_rec::secteur, "NORD\0", 5);
        const std::uint8_t dates[] = {1, 2, 0xDD, 0x07, 3, 4, 0xE1, 0x07};
        std::memcpy(r + ser_rec::date, dates, 8);
        const std::uint8_t transfer[] = {5, 6, 0xDD, 0x07, 0x0B};
        std::memcpy(r + ser_rec::transfer, transfer, 5);
        // With parm_ram[2] set to 1 the form opens on the current record to change it.
        parm_ram[2] = 1;
        set_current_record(0);
        on_next_modal([](QWidget* w) {
            QCOMPARE(edit(w, 101)->text(), QString("00000005"));
            QCOMPARE(edit(w, 103)->text(), QString("PORTE B"));
            QCOMPARE(edit(w, 113)->text(), QString("NORD"));
            QCOMPARE(edit(w, 102)->text(), QString(" 01 02 2013 "));
            QCOMPARE(edit(w, 104)->text(), QString(" 03 04 2017 "));
            // The family byte 0x0B is shown in hexadecimal, in lower case.
            QCOMPARE(edit(w, 112)->text(), QString("0b"));
            QVERIFY(button(w, 107)->isChecked());
            QVERIFY(button(w, 110)->isChecked());
            for (int id : {101, 112})
                QVERIFY(!edit(w, id)->isEnabled());
            for (int id : {109, 107, 106, 115})
                QVERIFY(!button(w, id)->isEnabled());
            QVERIFY(!w->findChild<QLabel*>("ctl_130")->isEnabled());
            QVERIFY(button(w, 111)->isEnabled());  // the key count stays changeable
            button(w, 111)->click();
            button(w, 1)->click();  // its own appellation is no collision
        });
        QCOMPARE(Aff_ser(nullptr), 1);
        QVERIFY(fx->op.messages.empty());
        QCOMPARE(get_u32(r), 0x20000005u);
        QCOMPARE(r[ser_rec::model], 0x22);
        // Bytes 43 to 46 are cleared on saving, while the family byte keeps 0x0B.
        for (int i = 43; i < 47; ++i)
            QCOMPARE(r[i], 0);
        QCOMPARE(r[ser_rec::client_family], 0x0B);
        QCOMPARE(nb_ser(), 2u);
    }

    void aModifiedWardenLockShowsNoKeyCountOption() {
        parm_ram[2] = 1;
        set_current_record(1);  // CAVE, byte 42 = 1
        on_next_modal([](QWidget* w) {
            QVERIFY(button(w, 109)->isChecked());
            QVERIFY(!button(w, 110)->isChecked());
            QVERIFY(!button(w, 111)->isChecked());
            QVERIFY(!button(w, 110)->isEnabled());
            // Dates typed as d/m/yyyy are accepted in place of the padded form that the modify
            // form displays.
            edit(w, 102)->setText("1/2/2013");
            edit(w, 104)->setText("1/2/2017");
            button(w, 1)->click();
            if (w->isVisible()) button(w, 2)->click();  // refused: leave
        });
        QCOMPARE(Aff_ser(nullptr), 1);
        QCOMPARE(ser(1)[ser_rec::model], 1);
    }

    void theDateDialogConfirmsOnlyAValidDate() {
        on_next_modal([this](QWidget* w) {
            // The date form starts from the clock, with the hour padded to two characters before
            // the minutes.
            QCOMPARE(edit(w, 101)->text(), QString::fromUtf8(" 7/ 3/2013 à  9 45"));
            edit(w, 101)->setText("31/4/2013 10 00");
            // 31 April is refused: the form stays open and shows one box, then 30 April at 10:20
            // is accepted and written to date_o.
            button(w, 1)->click();
            QVERIFY(w->isVisible());
            QCOMPARE(fx->op.boxes, std::vector<std::string>{" Date |   Date Saisie Invalide    "});
            edit(w, 101)->setText("30/4/2013 10 20");
            button(w, 1)->click();
        });
        QVERIFY(Date(nullptr));
        QCOMPARE(date_o.day, 30);
        QCOMPARE(date_o.month, 4);
        QCOMPARE(date_o.hour, 10);
        QCOMPARE(date_o.minute, 20);

        // Both the leave button and Escape make Date return false.
        on_next_modal([](QWidget* w) { button(w, 2)->click(); });
        QVERIFY(!Date(nullptr));
        on_next_modal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        QVERIFY(!Date(nullptr));
    }
};

QTEST_MAIN(TestLockDialog)
#include "test_lock_dialog.moc"
