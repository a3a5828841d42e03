// The simulated hardware comes before Qt, whose "slots" keyword would rename one of its fields.
#include "sim/sim_file.h"
#include "sim/sim_lock.h"
// Qt after the simulated hardware.
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "gui/simulation.h"

#include "base/cp1252.h"
#include "gui/key_dialogs.h"
#include "gui/main_window.h"
#include "gui/qt_operator.h"
#include "keylink/com_port.h"
#include "modal.h"
#include "scripted_operator.h"
#include "sim/sim_lock.h"
#include "workdir.h"

using namespace warden;
using namespace warden::test;

namespace {

namespace fs = std::filesystem;

// Every test starts its installation's clock here. The clock test adds one day, one hour and ten
// minutes and reads back 11:50 on the next day. The lock test sees one hour stored as noon + 60,
// so the clock counts in minutes.
const std::int64_t noon = *sim::parse_clock("17/02/2025", "10:40");

std::string file_text(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Looks the button up by object name; findChild gives null when no such child exists.
QPushButton* button(QWidget* window, const char* name) {
    return window->findChild<QPushButton*>(QString::fromUtf8(name));
}

// Presses a button as the window system delivers it, so that a window blocked by a modal
// dialog would not see the press.
void press(QWidget* window, const char* name) {
    QPushButton* pushed = button(window, name);
    // The point is mapped into the top-level window's coordinates because the click below targets
    // its QWindow, not the button widget.
    const QPoint at = pushed->mapTo(pushed->window(), pushed->rect().center());
    QTest::mouseClick(pushed->window()->windowHandle(), Qt::LeftButton, {}, at);
}

// Makes a key of the row of the kind list, with a number, as the operator does.
void make_key(QWidget* window, int kind, int number = 0) {
    // The kind is the combo row, so row 0 is ACCES, row 1 PROG and row 8 HIST 64, as the first
    // test shows. The number is set even for kinds that do not keep it.
    window->findChild<QComboBox*>("sim_key_kind")->setCurrentIndex(kind);
    window->findChild<QSpinBox*>("sim_key_number")->setValue(number);
    // A direct widget click: unlike press(), it would reach the Simulateur even under a modal
    // dialog.
    QTest::mouseClick(button(window, "sim_create_key"), Qt::LeftButton);
}

// Each row is its first four columns joined by '|', so an empty reader column leaves a trailing
// '|', as in "000010000001|01|ACCES|".
QStringList rows(QWidget* window) {
    QStringList out;
    auto* keys = window->findChild<QTreeWidget*>("sim_keys");
    for (int i = 0; i < keys->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = keys->topLevelItem(i);
        out << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join('|');
    }
    return out;
}

QString status(QWidget* window) {
    return window->findChild<QLabel*>("sim_status")->text();
}

}  // namespace

// QtTest runs each private slot as a test, calling init() before and cleanup() after each one.
class TestSimWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TempWorkdir> dir;

private slots:
    // Each test gets a new TempWorkdir, so the simulation file each test reads starts from nothing
    // and no key or lock carries over.
    void init() { dir = std::make_unique<TempWorkdir>(); }
    void cleanup() { dir.reset(); }

    // The serials follow creation order in hexadecimal, from 000010000001 up to 00001000000A for
    // the tenth key.
    void keys_of_every_kind_are_made_with_their_serials() {
        sim::SimInstallation site(noon);
        SimWindow window(site);
        window.show();
        for (int kind = 0; kind < 10; ++kind)
            make_key(&window, kind, 1234);
        QCOMPARE(rows(&window), QStringList({
                                    "000010000001|01|ACCES|",
                                    "000010000002|09|PROG|",
                                    "000010000003|09|TOUT|",
                                    "000010000004|09|RIEN|",
                                    "000010000005|09|TITUL N° 1234|",
                                    "000010000006|09|INIT N° 1234|",
                                    "000010000007|09|320clef N° 1234|",
                                    "000010000008|09|ACCES+|",
                                    "000010000009|0C|HIST 64|",
                                    "00001000000A|0A|HIST 16|",
                                }));
        // The status line reports only the last key made.
        QCOMPARE(status(&window), QString("Clef 00001000000A créée : HIST 16."));
        // A number goes only into the kinds that carry one.
        QCOMPARE(sim::kind_of(*site.keys()[1])->number, 0u);
        QCOMPARE(site.keys()[5]->memory[32], std::uint8_t{0xFF});
        // Saved at once.
        QVERIFY(file_text(sim::sim_file_name).find("clef 0A 00001000000A\n") != std::string::npos);
    }

    // Two keys exist, an ACCES and a HIST 64, so that a second placement can be seen to displace
    // the first.
    void a_key_goes_on_the_reader_and_comes_away() {
        sim::SimInstallation site(noon);
        SimWindow window(site);
        window.show();
        make_key(&window, 0);
        make_key(&window, 8);
        auto* keys = window.findChild<QTreeWidget*>("sim_keys");
        // The current row of the key list is the key that sim_place acts on.
        keys->setCurrentItem(keys->topLevelItem(0));
        QTest::mouseClick(button(&window, "sim_place"), Qt::LeftButton);
        QCOMPARE(site.on_reader(), site.keys()[0]);
        QCOMPARE(rows(&window)[0], QString("000010000001|01|ACCES|sur le lecteur"));
        QCOMPARE(status(&window), QString("Clef 000010000001 posée sur le lecteur."));
        // The reader's key is saved as a "lecteur" line naming its serial.
        QVERIFY(file_text(sim::sim_file_name).find("lecteur 000010000001\n") != std::string::npos);
        // Another key placed takes the first one's place.
        keys->setCurrentItem(keys->topLevelItem(1));
        QTest::mouseClick(button(&window, "sim_place"), Qt::LeftButton);
        QCOMPARE(site.on_reader(), site.keys()[1]);
        // Only one key can be on the reader: the first row loses its "sur le lecteur" mark.
        QCOMPARE(rows(&window)[0], QString("000010000001|01|ACCES|"));
        QTest::mouseClick(button(&window, "sim_take_away"), Qt::LeftButton);
        QCOMPARE(site.on_reader(), nullptr);
        QCOMPARE(status(&window), QString("Clef 000010000002 retirée du lecteur."));
        // With the reader empty, no "lecteur" line is left in the file at all.
        QVERIFY(file_text(sim::sim_file_name).find("lecteur") == std::string::npos);
        // Taking away from an empty reader changes nothing and only reports it.
        QTest::mouseClick(button(&window, "sim_take_away"), Qt::LeftButton);
        QCOMPARE(status(&window), QString("Aucune clef n'est sur le lecteur."));
    }

    void the_clock_moves_forward() {
        sim::SimInstallation site(noon);
        SimWindow window(site);
        window.show();
        QTest::mouseClick(button(&window, "sim_plus_day"), Qt::LeftButton);
        QTest::mouseClick(button(&window, "sim_plus_hour"), Qt::LeftButton);
        QTest::mouseClick(button(&window, "sim_plus_10min"), Qt::LeftButton);
        QCOMPARE(window.findChild<QLabel*>("sim_clock")->text(), QString("18/02/2025 11:50"));
        QVERIFY(file_text(sim::sim_file_name).find("horloge 18/02/2025 11:50\n") !=
                std::string::npos);
    }

    // Combo row 2 is the model the status names Warden2.
    void a_lock_is_made_and_keys_are_presented_to_it() {
        sim::SimInstallation site(noon);
        SimWindow window(site);
        window.show();
        window.findChild<QComboBox*>("sim_lock_model")->setCurrentIndex(2);
        window.findChild<QSpinBox*>("sim_lock_number")->setValue(1234);
        // Making a lock also makes its two PROG keys, which take serials 000010000001 and
        // 000010000002. The ACCES key made later is therefore 000010000003.
        QTest::mouseClick(button(&window, "sim_create_lock"), Qt::LeftButton);
        QCOMPARE(status(&window), QString("Serrure 1234 Warden2 créée avec ses clefs PROG "
                                          "000010000001 et 000010000002."));
        // A second lock with the same number and model is refused, and the list keeps a single
        // row.
        QTest::mouseClick(button(&window, "sim_create_lock"), Qt::LeftButton);
        QCOMPARE(status(&window), QString("La serrure 1234 Warden2 existe déjà."));
        auto* locks = window.findChild<QTreeWidget*>("sim_locks");
        QCOMPARE(locks->topLevelItemCount(), 1);
        QCOMPARE(locks->topLevelItem(0)->text(0), QString("1234 Warden2"));
        QCOMPARE(locks->topLevelItem(0)->text(1), QString("000010000001 000010000002"));
        QCOMPARE(rows(&window)[0], QString("000010000001|09|PROG|"));

        // A key the lock does not know, at the clock's minute.
        make_key(&window, 0);
        // One hour later, so the event time is checked as noon + 60.
        QTest::mouseClick(button(&window, "sim_plus_hour"), Qt::LeftButton);
        QTest::mouseClick(button(&window, "sim_present"), Qt::LeftButton);
        QCOMPARE(status(&window),
                 QString("Serrure 1234 Warden2, clef 000010000003 : accès refusé."));
        const sim::SimLock& lock = *site.locks()[0];
        const auto& m = lock.memory;
        // The first history record's time field begins two bytes into the history area.
        const std::size_t event = sim::lock_map::history + 2;
        // Two bytes read low first. Only the low 16 bits of the clock are compared, hence the
        // uint16_t cast.
        QCOMPARE(m[event] | m[event + 1] << 8, static_cast<int>(std::uint16_t(noon + 60)));
        QCOMPARE(m[event + 2], std::uint8_t{0x81});
        QCOMPARE(m[event + 3], std::uint8_t{0x03});

        // The box cabled to the lock; the program opens a connection; the PROG key answers it.
        QTest::mouseClick(button(&window, "sim_cable"), Qt::LeftButton);
        QCOMPARE(status(&window), QString("Boîtier câblé à la serrure 1234 Warden2."));
        QCOMPARE(locks->topLevelItem(0)->text(2), QString("câblé"));
        // Once the box is cabled, opening the port in lock mode finds the box link.
        QCOMPARE(com_init(nullptr, mode_lock), link_box);
        // The "attend la clef PROG" state is shown a moment after com_init, so QTRY_COMPARE polls
        // until it appears or times out.
        QTRY_COMPARE(locks->topLevelItem(0)->text(2), QString("câblé, attend la clef PROG"));
        QTest::mouseClick(button(&window, "sim_present_prog"), Qt::LeftButton);
        QCOMPARE(status(&window), QString("Serrure 1234 Warden2, clef 000010000001 : clef PROG "
                                          "reconnue : la serrure s'annonce au boîtier."));
        // The first byte is read but not checked; the next four carry the lock number with its low
        // byte first, 1234 being 0x04D2.
        std::uint8_t byte = 0;
        QVERIFY(com_read(byte));
        std::uint8_t number[4];
        for (std::uint8_t& b : number)
            QVERIFY(com_read(b));
        QCOMPARE(number[0] | number[1] << 8, 1234);
        // Ends the port session before the file check, so later tests start with the port closed.
        reset_com_port();
        // 200004D2 holds 1234 (0x4D2) in its low bits, the same form the end-to-end test gives for
        // Warden2 N° 1234.
        QVERIFY(file_text(sim::sim_file_name).find("boitier 200004D2\n") != std::string::npos);

        // A second press on sim_cable uncables the box.
        QTest::mouseClick(button(&window, "sim_cable"), Qt::LeftButton);
        QCOMPARE(status(&window), QString("Le boîtier n'est câblé à aucune serrure."));
        QCOMPARE(site.cabled(), nullptr);
    }

    // The window stays usable under the program's modal dialogs: the key prompt of
    // "Clef / Identification" closes by itself once a key is placed from the window.
    void a_key_placed_under_a_key_prompt_closes_it() {
        QtOperator seam;
        MainWindow main;
        main.show();
        sim::SimInstallation site(noon);
        SimWindow window(site);
        window.show();
        // Row 1 makes a PROG key, 000010000001.
        make_key(&window, 1);
        QString serial;
        // The first modal is the key prompt. The press goes through the window system, as the
        // prompt would block a direct one, and the placed key closes the prompt. The handler for
        // the identity dialog that follows is registered only then, so it cannot fire on the
        // prompt.
        on_next_modal([&](QWidget*) {
            press(&window, "sim_place");
            on_next_modal([&](QWidget* identity) {
                serial = identity->findChild<QLabel*>("ctl_120")->text();
                // done(1) closes the identity dialog so identify_presented_key can return.
                static_cast<QDialog*>(identity)->done(1);
            });
        });
        identify_presented_key(&main);
        QCOMPARE(site.on_reader(), site.keys()[0]);
        QCOMPARE(serial, QString("000010000001"));
        // Nothing modal is left for the window to follow.
        QCOMPARE(window.windowHandle()->transientParent(), nullptr);
        reset_com_port();
    }

    void the_program_says_it_runs_on_simulated_hardware() {
        ScriptedOperator op;
        MainWindow main;
        Simulation::mark(main);
        QCOMPARE(main.windowTitle(), QString("WARDEN - SIMULATION (matériel simulé)"));
        main.show();
        // A null result means the simulation did not start.
        auto simulation = Simulation::start(main);
        QVERIFY(simulation);
        QVERIFY(op.messages.empty());
        QVERIFY(simulation->window().isVisible());
        QCOMPARE(simulation->window().windowTitle(), QString("Simulateur"));
        // The Simulateur stays while the program runs, and ends with it.
        QCloseEvent by_operator;
        // Marked spontaneous so it looks like the operator's close from the window system rather
        // than one from the program.
        QSpontaneKeyEvent::setSpontaneous(&by_operator);
        qApp->notify(&simulation->window(), &by_operator);
        // The close is ignored: the window stays up, and WA_QuitOnClose is off, so it does not end
        // the program.
        QVERIFY(!by_operator.isAccepted());
        QVERIFY(simulation->window().isVisible());
        QVERIFY(!simulation->window().testAttribute(Qt::WA_QuitOnClose));
        // The first session's file is written at once.
        QVERIFY(fs::exists(sim::sim_file_name));
        // com_init finds the simulated reader on COM1 and the box on COM2.
        QCOMPARE(com_init(nullptr, mode_key), link_reader);
        // com_port records the port the last com_init chose: 1 for the reader, 2 for the box.
        QCOMPARE(com_port, std::int16_t{1});
        QCOMPARE(com_init(nullptr, mode_lock), link_box);
        QCOMPARE(com_port, std::int16_t{2});
        reset_com_port();
    }

    void a_damaged_file_is_set_aside_and_told() {
        // A valid header followed by a "clef" line the reader does not accept.
        std::ofstream(std::string(sim::sim_file_name)) << "simulation-warden 1\nclef 01 12\n";
        ScriptedOperator op;
        MainWindow main;
        main.show();
        auto simulation = Simulation::start(main);
        QVERIFY(simulation);
        // The "\r" separates the message lines, and _cp gives the text in the cp1252 encoding the
        // operator messages use.
        QCOMPARE(op.texts(), std::vector<std::string>{std::string(
                                 " Le fichier de simulation simulation.txt est endommagé.\r Il "
                                 "est mis de côté sous le nom simulation.txt.endommage ;\r "
                                 "l'installation simulée repart vide. "_cp)});
        // The damaged file is moved aside byte for byte, under the name the message gives.
        QCOMPARE(file_text("simulation.txt.endommage"),
                 std::string("simulation-warden 1\nclef 01 12\n"));
        QVERIFY(simulation->site().keys().empty());
        // The empty installation now has a file of its own.
        QVERIFY(file_text(sim::sim_file_name).starts_with("simulation-warden 1\n"));
    }

    void a_file_of_a_newer_version_stops_the_simulation() {
        const std::string newer = "simulation-warden 7\nquelque chose\n";
        std::ofstream(std::string(sim::sim_file_name)) << newer;
        ScriptedOperator op;
        MainWindow main;
        main.show();
        // A version above 1 stops the start: no simulation is returned, and the file is left
        // exactly as written.
        QVERIFY(!Simulation::start(main));
        QCOMPARE(op.texts(), std::vector<std::string>{std::string(
                                 " Le fichier de simulation simulation.txt vient d'une version "
                                 "plus récente de Warden.\r Il n'est pas modifié ; la simulation "
                                 "ne peut pas démarrer. "_cp)});
        QCOMPARE(file_text(sim::sim_file_name), newer);
    }

    void the_command_line_knows_only_the_simulation() {
        bool simulation = true;
        // With no argument the flag is cleared, even though it was true before the call.
        QVERIFY(read_command_line({"warden"}, simulation));
        QVERIFY(!simulation);
        QVERIFY(read_command_line({"warden", "--simulation"}, simulation));
        QVERIFY(simulation);
        // Only the exact word is accepted; a prefix or an extra argument makes the call fail.
        QVERIFY(!read_command_line({"warden", "--simul"}, simulation));
        QVERIFY(!read_command_line({"warden", "--simulation", "autre"}, simulation));
    }
};

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestSimWindow)
#include "test_sim_window.moc"
