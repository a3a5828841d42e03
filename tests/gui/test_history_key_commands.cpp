// The history-key commands of the memory-key menu, from the main window, with a history key on
// the simulated reader.
// The simulated hardware comes before Qt, whose "slots" keyword would rename one of its fields.
#include "key_fixtures.h"
#include "sim/sim_lock_history.h"

#include <QListWidget>
#include <QTest>
#include <optional>

#include "base/parm_ram.h"
#include "db/database.h"
#include "gui/list_view.h"
#include "gui/main_window.h"
#include "keylink/com_port.h"
#include "keylink/key_memory.h"
#include "modal.h"
#include "res/menu.h"
#include "window_fixture.h"
#include "workdir.h"

using namespace warden;
using namespace warden::test;

namespace {

// A lock's memory with an empty event ring.
std::vector<std::uint8_t> lock_memory() {
    std::vector<std::uint8_t> lock(8192, 0);
    lock[0] = 9;
    lock[4192] = 0x10;
    lock[4193] = 0x62;
    return lock;
}

}  // namespace

class TestHistoryKeyCommands : public QObject {
    Q_OBJECT

    std::optional<WindowFixture> fx;
    std::unique_ptr<sim::SimRig> rig;
    std::unique_ptr<MainWindow> window;

private slots:
    void init() {
        fx.emplace();
        rig = std::make_unique<sim::SimRig>();
        rig->plug_reader(1);
        reset_com_port();
        reset_database();
        window = std::make_unique<MainWindow>();
    }
    void cleanup() {
        window.reset();
        reset_com_port();
        rig.reset();
        fx.reset();
    }

    // The bank chosen in the bank dialog is the one read.
    void readingAuthorizationsAsksTheBankOfAnEightKiBKey() {
        auto hist = key(0x0C, 0x61);
        QVERIFY(
            sim::write_history_key(lock_memory(), 0x20000000u + 123, *hist, sim::HistForm::bank));
        QVERIFY(sim::write_history_key(lock_memory(), 5, *hist, sim::HistForm::bank));
        rig->place(hist);
        bool asked = false;
        int shown = 0;
        on_next_modal([&](QWidget* w) {
            asked = true;
            QCOMPARE(w->windowTitle(), QString("Selection banque"));
            auto* list = w->findChild<QListWidget*>("ctl_101");
            QCOMPARE(list->count(), 2);
            list->setCurrentRow(1);
            // The authorizations of lock 5: the PROG and master pairs, nobody else.
            on_next_modal([&](QWidget* l) {
                shown = hWndList ? hWndList->rows().rowCount() : -1;
                l->close();
            });
            click(w, "ctl_1");
        });
        window->command(idm_key_read_authorizations);
        QVERIFY(asked);
        QCOMPARE(shown, 2);
        QCOMPARE(nbr_ser, 5u);
        QCOMPARE(parm_ram[0], std::uint8_t{0});
        QCOMPARE(static_cast<int>(ram[0]), static_cast<int>(hist->memory[2048]));
    }

    void readingEventsOfATwoKiBKeyAsksNoBank() {
        auto hist = key(0x0A, 0x62);
        QVERIFY(
            sim::write_history_key(lock_memory(), 0x20000000u + 123, *hist, sim::HistForm::bank));
        rig->place(hist);
        int shown = -1;
        on_next_modal([&](QWidget* l) {
            shown = hWndList ? hWndList->rows().rowCount() : -1;
            l->close();
        });
        window->command(idm_key_read_events);
        QCOMPARE(shown, 0);  // an empty ring: no event
        QCOMPARE(parm_ram[0], std::uint8_t{1});
        QCOMPARE(nbr_ser, 0x20000000u + 123);
    }

    void erasingAsksFirst() {
        auto hist = key(0x0C, 0x63);
        hist->memory[0] = 9;
        rig->place(hist);
        fx->op.answers = {0};
        window->command(idm_erase_history_key);
        QCOMPARE(fx->op.texts(), std::vector<std::string>{"effacement memoire"});
        QCOMPARE(static_cast<int>(hist->memory[0]), 9);
        fx->op.messages.clear();
        window->command(idm_erase_history_key);
        QCOMPARE(static_cast<int>(hist->memory[0]), 0);
    }
};

QTEST_MAIN(TestHistoryKeyCommands)
#include "test_history_key_commands.moc"
