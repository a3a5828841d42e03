/*
 * Drives the main window's menu commands for the two directories and the three authorization
 * choosers, over a database of two persons and two locks without links. An event filter on the
 * application records the caption of each dialog as it is shown, so a test checks which dialogs
 * opened and in what order. on_next_modal scripts each modal dialog as it opens; a chooser's
 * script schedules the next one before its click opens the list of the chosen record. The same
 * scripts check that each list's frame lies within the screen's available area, and that the date
 * dialog reached through the operator seam returns the date typed.
 */
#include <QDialog>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <optional>

#include "base/cp1252.h"
#include "base/parm_ram.h"
#include "db/records.h"
#include "db_fixtures.h"
#include "gui/list_view.h"
#include "gui/main_window.h"
#include "gui/qt_operator.h"
#include "gui/qt_text.h"
#include "modal.h"
#include "present/dates.h"
#include "present/record_lines.h"
#include "res/menu.h"
#include "window_fixture.h"
#include "workdir.h"

using namespace warden;
using namespace warden::test;

namespace {

// The captions of the dialogs shown, in order.
class ShownDialogs : public QObject {
public:
    // Installed on the whole application so it sees the Show event of every dialog; the destructor
    // removes it, so each pass of a loop counts only its own dialogs.
    ShownDialogs() { qApp->installEventFilter(this); }
    ~ShownDialogs() override { qApp->removeEventFilter(this); }
    QStringList captions;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && qobject_cast<QDialog*>(o))
            captions << static_cast<QWidget*>(o)->windowTitle();
        // Returning false lets the event go on to the dialog unchanged.
        return false;
    }
};

void leave(QWidget* w) {
    // Escape closes the dialog as leaving it would.
    QTest::keyClick(w, Qt::Key_Escape);
}

}  // namespace

// Each test opens a fresh main window over MARTIN, DUPONT, PORTE B and ENTREE A.
class TestListCommands : public QObject {
    Q_OBJECT

    std::optional<WindowFixture> fx;
    std::unique_ptr<MainWindow> window;

private slots:
    void init() {
        fx.emplace();
        build_database({person_record("MARTIN", 0x10), person_record("DUPONT", 0x20)},
                       {lock_record(0x20000005, "PORTE B"), lock_record(0x20000003, "ENTREE A")},
                       {});
        window = std::make_unique<MainWindow>();
    }
    void cleanup() {
        window.reset();
        fx.reset();
    }

    void theDirectoriesOpenFromTheMenu() {
        ShownDialogs shown;
        on_next_modal(leave);
        window->command(idm_lock_assignment);
        on_next_modal(leave);
        window->command(idm_key_assignment);
        QCOMPARE(shown.captions,
                 QStringList({QString::fromUtf8("           Répertoire des Serrures"),
                              QString::fromUtf8("           Répertoire des clefs")}));
    }

    void aChooserLeftWithSortirOpensNothingElse() {
        // ctl_2 leaves each chooser, so exactly one caption is recorded per command.
        for (int command : {idm_authorize_locks, idm_authorize_persons, idm_authorize_master_key}) {
            ShownDialogs shown;
            on_next_modal([](QWidget* w) { click(w, "ctl_2"); });
            window->command(command);
            QCOMPARE(shown.captions.size(), 1);
        }
    }

    void theChosenRecordIsListedNext_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("second");
        QTest::newRow("by lock") << int(idm_authorize_locks) << "           Habilitation ";
        QTest::newRow("by person")
            << int(idm_authorize_persons) << "           Habilitation Personne : ";
        QTest::newRow("master") << int(idm_authorize_master_key)
                                << QString::fromUtf8("  Habilitation Maître   ");
    }
    void theChosenRecordIsListedNext() {
        QFETCH(int, command);
        QFETCH(QString, second);
        ShownDialogs shown;
        on_next_modal([](QWidget* w) {
            // Row 1 is chosen, and the script for the list is set before the click, since ctl_102
            // opens that list as a modal dialog.
            hWndList->setCurrentIndex(hWndList->model()->index(1, 0));
            on_next_modal(leave);
            click(w, "ctl_102");
        });
        window->command(command);
        QCOMPARE(shown.captions.size(), 2);
        QCOMPARE(current_record(), 1);
        std::string line;
        // The caption of the list ends with the chosen record's own line: the person line with
        // flags 0x1F, or the lock line with 0x3F.
        if (command == idm_authorize_persons)
            print_affec(line, nullptr, 1, 0x1F, 1);
        else
            print_appel_ser(line, nullptr, 1, 0x3F, 1);
        QCOMPARE(shown.captions[1], second + qt_text(line));
    }

    // The directories and authorization lists are wider than the main window: opened beside it
    // at the screen's left edge, they still open whole on the screen, every column showing.
    void everyListOpensWholeOnTheScreen_data() {
        QTest::addColumn<int>("command");
        QTest::newRow("lock directory") << int(idm_lock_assignment);
        QTest::newRow("person directory") << int(idm_key_assignment);
        QTest::newRow("by lock") << int(idm_authorize_locks);
        QTest::newRow("by person") << int(idm_authorize_persons);
        QTest::newRow("master") << int(idm_authorize_master_key);
    }
    void everyListOpensWholeOnTheScreen() {
        QFETCH(int, command);
        // The window sits at the top-left corner, so a list opened beside it must fit there too.
        window->move(0, 0);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QStringList outside;
        const auto check = [&outside](QWidget* w) {
            const QRect area = w->screen()->availableGeometry();
            // Any frame outside the available area is recorded with its title, position and size,
            // so a failure names the dialog that overflowed.
            if (!area.contains(w->frameGeometry()))
                outside << QString("%1 %2,%3 %4x%5")
                               .arg(w->windowTitle())
                               .arg(w->frameGeometry().x())
                               .arg(w->frameGeometry().y())
                               .arg(w->frameGeometry().width())
                               .arg(w->frameGeometry().height());
        };
        const bool directory = command == idm_lock_assignment || command == idm_key_assignment;
        on_next_modal([&](QWidget* w) {
            check(w);
            // A directory opens no second dialog, so it is left at once.
            if (directory) {
                leave(w);
                return;
            }
            // The chooser, then the list of the chosen record.
            hWndList->setCurrentIndex(hWndList->model()->index(1, 0));
            on_next_modal([&](QWidget* list) {
                check(list);
                leave(list);
            });
            click(w, "ctl_102");
        });
        window->command(command);
        QCOMPARE(outside, QStringList());
    }

    void theProgramAsksTheTransferDateThroughItsDateDialog() {
        QtOperator qt;  // the program's own seam, in place of the scripted one
        on_next_modal([](QWidget* w) {
            // The text typed gives the date and time; it reads back as day 1 and minute 30.
            w->findChild<QLineEdit*>("ctl_101")->setText("1/2/2013 8 30");
            click(w, "ctl_1");
        });
        QVERIFY(operator_seam().ask_date(nullptr));
        QCOMPARE(date_o.day, 1);
        QCOMPARE(date_o.minute, 30);
        on_next_modal(leave);
        // Leaving the date dialog with Escape makes ask_date return false.
        QVERIFY(!operator_seam().ask_date(nullptr));
    }
};

QTEST_MAIN(TestListCommands)
#include "test_list_commands.moc"
