// The steps of "Essayer sans matériel" in the README, run by the program on its simulated
// installation: a lock and two persons with simulated keys, their authorizations, the lock
// programmed through the box, one person's key presented to it, its history read back through a
// history key and the event found with the person's name; then the program started again on the
// same directory finds the simulated installation as it was left.
#include "sim/sim_file.h"
#include "sim/sim_lock.h"
// Qt after the simulated hardware.
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "base/cp1252.h"
#include "db/database.h"
#include "db/password.h"
#include "db/records.h"
#include "gui/list_view.h"
#include "gui/main_window.h"
#include "gui/qt_operator.h"
#include "gui/qt_text.h"
#include "gui/simulation.h"
#include "keylink/com_port.h"
#include "modal.h"
#include "res/menu.h"
#include "workdir.h"

using namespace warden;
using namespace warden::test;

namespace {

constexpr std::uint32_t porte = 0x20000000 | 1234;  // Warden2 N° 1234

void write_password_file() {
    std::vector<char> buffer(no_password_marker.begin(), no_password_marker.end());
    buffer.resize(password_file_size);
    cod_chain(buffer.data());
    write_bytes(password_name, {buffer.begin(), buffer.end()});
}

// Acts on the next modal window of that name ("dlg_" and its template) once it is up, passing
// over the progress windows and other dialogs that come first; gives up after 10 s.
void when_up(const QString& name, std::function<void(QWidget*)> act, bool key_prompt = false) {
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [=, left = 1000]() mutable {
        QWidget* now = QApplication::activeModalWidget();
        const bool up = now && now != before.data() && now->isVisible() &&
                        now->objectName() == name &&
                        (!key_prompt || now->findChild<QTimer*>("key_poll"));
        if (!up && --left > 0) return;
        timer->stop();
        timer->deleteLater();
        if (up) act(now);
    });
    timer->start();
}

QPushButton* sim_button(QWidget* window, const char* name) {
    return window->findChild<QPushButton*>(QString::fromUtf8(name));
}

// A press on a button of the Simulateur as the window system delivers it: through the modal
// dialogs of the program that are up.
void press(QWidget* window, const char* name) {
    QPushButton* pushed = sim_button(window, name);
    const QPoint at = pushed->mapTo(pushed->window(), pushed->rect().center());
    QTest::mouseClick(pushed->window()->windowHandle(), Qt::LeftButton, {}, at);
}

void choose(QWidget* window, const char* list, int row) {
    auto* tree = window->findChild<QTreeWidget*>(QString::fromUtf8(list));
    tree->setCurrentItem(tree->topLevelItem(row));
}

QString sim_status(QWidget* window) {
    return window->findChild<QLabel*>("sim_status")->text();
}

int find_row(const QString& first_cell) {
    for (int p = 0; p < hWndList->model()->rowCount(); ++p)
        if (hWndList->model()->index(p, 0).data().toString().trimmed() == first_cell) return p;
    return -1;
}

void select_row(int position) {
    hWndList->setCurrentIndex(hWndList->model()->index(position, 0));
}

QLineEdit* edit(QWidget* w, int id) {
    return w->findChild<QLineEdit*>(QStringLiteral("ctl_%1").arg(id));
}

// "&Serrure / Affectation", "Ajout": the lock as the operator types it.
void add_lock(MainWindow& main) {
    when_up("dlg_9", [](QWidget* list) {
        when_up("dlg_7", [](QWidget* dialog) {
            edit(dialog, 101)->setText("1234");
            edit(dialog, 103)->setText("PORTE");
            click(dialog, 107);  // Warden2
            click(dialog, 110);  // 80 keys
            click(dialog, 1);
        });
        click(list, 106);
        click(list, 2);
    });
    main.command(idm_lock_assignment);
}

// "&Clef / Affectation", a new person with a single key placed on the reader from the Simulateur
// while the program asks for it.
void register_person(MainWindow& main, QWidget* simulator, const QString& name, int key_row) {
    when_up("dlg_11", [=](QWidget* list) {
        when_up("dlg_4", [=](QWidget* affect) {
            edit(affect, 101)->setText(name);
            when_up(
                "dlg_18",
                [=](QWidget*) {
                    choose(simulator, "sim_keys", key_row);
                    press(simulator, "sim_place");
                },
                true);
            click(affect, 103);  // "&Cef Unique"
        });
        click(list, 105);
        click(list, 2);
        press(simulator, "sim_take_away");
    });
    main.command(idm_key_assignment);
}

// "&Habilitation / &Serrures": PORTE chosen, both persons authorized, then the lock programmed
// through the box, whose connection the lock's PROG key opens from the Simulateur.
void authorize_and_program(MainWindow& main, QWidget* simulator, bool& programmed) {
    when_up("dlg_14", [=, &programmed](QWidget* chooser) {
        when_up("dlg_15", [=, &programmed](QWidget* list) {
            for (const char* name : {"DUPONT", "MARTIN"}) {
                select_row(find_row(name));
                click(list, 103);
            }
            QCOMPARE(nb_lien(), 2u);
            on_next_modal([=, &programmed](QWidget* shown) {
                // The box waits for the lock: its PROG key opens the connection.
                if (shown->findChild<QLabel*>("ctl_124") &&
                    !shown->findChild<QPushButton*>("ctl_1")) {
                    choose(simulator, "sim_locks", 0);
                    press(simulator, "sim_present_prog");
                    programmed = true;
                    return;
                }
                click(shown, 1);  // a message: the transfer through the box is not built yet
            });
            click(list, 105);
            click(list, 2);
        });
        select_row(0);
        click(chooser, 102);
    });
    main.command(idm_authorize_locks);
}

// "Clef Memoire / Lecture Evenement" of the history key on the reader: the collection date
// confirmed, then the events as the list shows them, newest first.
std::vector<QString> read_events(MainWindow& main) {
    std::vector<QString> lines;
    when_up("dlg_3", [&](QWidget* date) {
        when_up("dlg_20", [&](QWidget* list) {
            for (int p = 0; p < hWndList->model()->rowCount(); ++p) {
                QStringList cells;
                for (int c = 0; c < hWndList->model()->columnCount(); ++c)
                    cells << hWndList->model()->index(p, c).data().toString().simplified();
                lines.push_back(cells.join('|'));
            }
            click(list, 2);
        });
        click(date, 1);
    });
    main.command(idm_key_read_events);
    return lines;
}

}  // namespace

class TestSimulationEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void the_readme_steps_run_on_the_simulated_installation() {
        TempWorkdir dir;
        write_password_file();
        std::string left;
        {
            QtOperator seam;
            MainWindow main;
            Simulation::mark(main);
            main.show();
            QCOMPARE(main.start_up(), MainWindow::StartUp::ready);
            auto simulation = Simulation::start(main);
            QVERIFY(simulation);
            QWidget* simulator = &simulation->window();
            sim::SimInstallation& site = simulation->site();

            // The Simulateur: a Warden2 lock N° 1234 with its PROG pair, two access keys.
            simulator->findChild<QComboBox*>("sim_lock_model")->setCurrentIndex(2);
            simulator->findChild<QSpinBox*>("sim_lock_number")->setValue(1234);
            QTest::mouseClick(sim_button(simulator, "sim_create_lock"), Qt::LeftButton);
            simulator->findChild<QComboBox*>("sim_key_kind")->setCurrentIndex(0);
            QTest::mouseClick(sim_button(simulator, "sim_create_key"), Qt::LeftButton);
            QTest::mouseClick(sim_button(simulator, "sim_create_key"), Qt::LeftButton);
            QCOMPARE(site.keys().size(), 4u);

            // The program: the lock, DUPONT and MARTIN with their keys, the authorizations.
            add_lock(main);
            QCOMPARE(nb_ser(), 1u);
            register_person(main, simulator, "dupont", 2);
            register_person(main, simulator, "martin", 3);
            QCOMPARE(nb_affec(), 2u);
            QCOMPARE(site.on_reader(), nullptr);

            choose(simulator, "sim_locks", 0);
            QTest::mouseClick(sim_button(simulator, "sim_cable"), Qt::LeftButton);
            bool programmed = false;
            authorize_and_program(main, simulator, programmed);
            QVERIFY(programmed);
            const sim::SimLock& lock = *site.locks()[0];
            QVERIFY(lock.find(sim::serial_bytes(sim::serial_value(*site.keys()[2]))).has_value());
            QVERIFY(lock.find(sim::serial_bytes(sim::serial_value(*site.keys()[3]))).has_value());

            // DUPONT at the door an hour later; the history key fetches the history.
            QTest::mouseClick(sim_button(simulator, "sim_plus_hour"), Qt::LeftButton);
            choose(simulator, "sim_keys", 2);
            choose(simulator, "sim_locks", 0);
            QTest::mouseClick(sim_button(simulator, "sim_present"), Qt::LeftButton);
            QVERIFY(sim_status(simulator).endsWith("accès accordé."));
            QTest::mouseClick(sim_button(simulator, "sim_plus_hour"), Qt::LeftButton);
            simulator->findChild<QComboBox*>("sim_key_kind")->setCurrentIndex(8);
            QTest::mouseClick(sim_button(simulator, "sim_create_key"), Qt::LeftButton);
            QTest::mouseClick(sim_button(simulator, "sim_present"), Qt::LeftButton);
            QVERIFY(
                sim_status(simulator).endsWith("configuration et historique écrits sur la clef."));
            QTest::mouseClick(sim_button(simulator, "sim_place"), Qt::LeftButton);

            // Newest first: the history key itself, DUPONT an hour before it, the programming.
            const std::vector<QString> events = read_events(main);
            QCOMPARE(events.size(), std::size_t{5});
            // The history key is the last key made.
            const QString history_key =
                QString("%1|HIST 64")
                    .arg(sim::serial_value(*site.keys().back()), 12, 16, QChar('0'))
                    .toUpper();
            QVERIFY2(events[0].contains(history_key), qPrintable(events[0]));
            QVERIFY2(events[1].startsWith("DUPONT|000010000003|ACCES|"), qPrintable(events[1]));
            QVERIFY2(events[2].startsWith("Programmation Habilitation"), qPrintable(events[2]));

            left = sim::installation_text(site);
            reset_com_port();
            main.command(idm_exit);
        }
        // Started again on the same directory.
        QtOperator seam;
        MainWindow main;
        main.show();
        QCOMPARE(main.start_up(), MainWindow::StartUp::ready);
        auto simulation = Simulation::start(main);
        QVERIFY(simulation);
        QCOMPARE(sim::installation_text(simulation->site()), left);
        QCOMPARE(nb_affec(), 2u);
        reset_com_port();
        main.command(idm_exit);
    }
};

QTEST_MAIN(TestSimulationEndToEnd)
#include "test_simulation_e2e.moc"
