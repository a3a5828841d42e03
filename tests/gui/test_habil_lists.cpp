// The simulated hardware first: its names must not meet the keywords of Qt's headers.
#include "sim/sim_rig.h"

#include <QHeaderView>
#include <QTest>
#include <optional>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "base/parm_ram.h"
#include "db/database.h"
#include "db/records.h"
#include "db_fixtures.h"
#include "fixed_clock.h"
#include "gui/list_dialog.h"
#include "gui/list_view.h"
#include "gui/qt_text.h"
#include "lists/list_lines.h"
#include "lists/list_modes.h"
#include "modal.h"
#include "window_fixture.h"
#include "workdir.h"

using namespace warden;
using namespace warden::test;

namespace {

constexpr std::uint16_t F = lien_rec::flag;

// Persons 0 MARTIN, 1 DUPONT (a pair of 0x01 keys), 2 PROG (a pair of PROG keys); locks
// 0 PORTE B (Warden2, 80 keys), 1 CAVE (Warden). MARTIN may open PORTE B; DUPONT is the master
// couple of the cave. Both locks were programmed on 5 June 2013.
void build_site() {
    auto dupont = person_record("DUPONT", 0x20);
    dupont[affec_rec::key2_serial + 5] = 0x21;
    auto prog = person_record("PROG", 0x30, 0x70);
    prog[affec_rec::key2_serial + 5] = 0x31;
    build_database({person_record("MARTIN", 0x10), dupont, prog},
                   {lock_record(0x20000005, "PORTE B"), lock_record(0x00000007, "CAVE", 0x01)},
                   {{0, 0}, {1 | F, 1 | F}});
    const std::uint8_t sent[4] = {5, 6, 0xDD, 0x07};
    for (std::size_t i = 0; i < nb_ser(); ++i)
        std::memcpy(ser(i) + ser_rec::transfer, sent, sizeof sent);
}

// The marker column is read without its blanks: a blank cell shows as blanks.
QString cell(int position, int c) {
    return hWndList->model()->index(position, c).data().toString();
}

int find_row(const QString& first_cell) {
    for (int p = 0; p < hWndList->model()->rowCount(); ++p)
        if (cell(p, 0) == first_cell) return p;
    return -1;
}

void select_row(int position) {
    hWndList->setCurrentIndex(hWndList->model()->index(position, 0));
}

// The cells of a row as a fresh fill of the mode would show them.
// A cell is drawn without its trailing blanks.
QString drawn(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return qt_text(text);
}

QStringList fresh_cells(int mode, std::uint16_t index) {
    PINFO row;
    build_row(*list_mode(mode), index, current_record(), row);
    trim_columns(row, nb_colonne);
    QStringList cells;
    for (int c = 0; c < nb_colonne; ++c)
        cells << drawn(cell_text(row, c));
    return cells;
}

QStringList shown_cells(int position) {
    QStringList cells;
    for (int c = 0; c < nb_colonne; ++c)
        cells << cell(position, c);
    return cells;
}

std::uint32_t transfer(std::uint16_t lock) {
    return get_u32(ser(lock) + ser_rec::transfer);
}

bool saved() {
    const auto file = read_bytes(database_name);
    return file.size() == header_size + used_length() &&
           std::equal(ptr, ptr + used_length(), file.begin() + header_size);
}

}  // namespace

class TestHabilLists : public QObject {
    Q_OBJECT

    std::optional<WindowFixture> fx;

    // The list of one lock (by lock or master) or of one person (by person).
    std::unique_ptr<ListDialog> open(int mode, std::uint16_t current) {
        parm_ram[0] = static_cast<std::uint8_t>(mode);
        set_current_record(current);
        auto dialog = std::make_unique<ListDialog>(nullptr, mode == mode_habil_lock ? 15 : 22);
        dialog->show();
        return dialog;
    }

private slots:
    void init() {
        fx.emplace(fixed_clock);
        build_site();
        std::memset(parm_ram, 0, sizeof parm_ram);
    }
    void cleanup() { fx.reset(); }

    void threeTogglesByLockKeepOneLinkAndClearTheTransferDateEachTime() {
        auto dialog = open(mode_habil_lock, 0);
        hWndList->header()->sectionClicked(0);  // DUPONT, MARTIN, PROG
        const int martin = find_row("MARTIN");
        QCOMPARE(cell(martin, 1).trimmed(), QString("*"));
        const QStringList markers{"", "*", ""};
        for (const QString& marker : markers) {
            select_row(martin);
            std::memset(ser(0) + ser_rec::transfer, 7, 4);
            click(dialog.get(), "ctl_103");
            QCOMPARE(cell(martin, 1).trimmed(), marker);
            QCOMPARE(shown_cells(martin), fresh_cells(mode_habil_lock, 0));
            QCOMPARE(nb_lien(), 2u);
            QCOMPARE(transfer(0), 0u);
            QVERIFY(saved());
        }
        QCOMPARE(get_u16(lien(0)), F);  // withdrawn
        QVERIFY(transfer(1) != 0);
        QVERIFY(fx->op.messages.empty());
    }

    void aDoubleClickGrantsAsModifierDoes() {
        auto dialog = open(mode_habil_lock, 0);
        const int dupont = find_row("DUPONT");
        double_click(hWndList, dupont);
        QTRY_COMPARE(cell(dupont, 1).trimmed(), QString("*"));
        QCOMPARE(get_u16(lien(2)), 1);
        QCOMPARE(get_u16(lien(2) + 2), 0);
    }

    void byPersonTheRowIsTheLockAndARefusalChangesNothing() {
        auto dialog = open(mode_habil_person, 1);  // DUPONT against every lock
        const int cave = find_row("CAVE");
        select_row(cave);
        click(dialog.get(), "ctl_103");
        QCOMPARE(fx->op.texts(),
                 std::vector<std::string>{
                     " Modification habilitation  dans le menu Clef Maître"_cp.c_str()});
        QCOMPARE(cell(cave, 1).trimmed(), QString("**"));
        QVERIFY(transfer(1) != 0);
        QVERIFY(!std::filesystem::exists(database_name));

        const int porte = find_row("PORTE B");
        select_row(porte);
        click(dialog.get(), "ctl_103");
        QCOMPARE(cell(porte, 1).trimmed(), QString("*"));
        QCOMPARE(shown_cells(porte), fresh_cells(mode_habil_person, 0));
        QCOMPARE(get_u16(lien(2)), 1);
        QCOMPARE(get_u16(lien(2) + 2), 0);
        QCOMPARE(transfer(0), 0u);
    }

    void theMasterListSetsAndRemovesCouplesWithoutDoubleClick() {
        auto dialog = open(mode_habil_master, 1);  // the cave
        const int dupont = find_row("DUPONT");
        double_click(hWndList, dupont);
        QTest::qWait(50);
        QCOMPARE(cell(dupont, 1).trimmed(), QString("**"));

        select_row(dupont);
        click(dialog.get(), "ctl_103");
        QCOMPARE(cell(dupont, 1).trimmed(), QString(""));
        QCOMPARE(shown_cells(dupont), fresh_cells(mode_habil_master, 1));
        QCOMPARE(get_u16(lien(1) + 2), 1);
        QCOMPARE(ser(1)[ser_rec::client_family], 0);
        QCOMPARE(transfer(1), 0u);

        const int martin = find_row("MARTIN");
        select_row(martin);
        click(dialog.get(), "ctl_103");  // one key in both fields
        QCOMPARE(
            fx->op.texts().back(),
            std::string(
                " Les paires de clefs maître, doivent avoir un numero different . "_cp.c_str()));
        QCOMPARE(cell(martin, 1).trimmed(), QString(""));
        QCOMPARE(nb_lien(), 2u);
    }

    void withoutASelectionModifierDoesNothing() {
        auto dialog = open(mode_habil_lock, 0);
        hWndList->clearSelection();
        hWndList->setCurrentIndex({});
        click(dialog.get(), "ctl_103");
        QVERIFY(fx->op.messages.empty());
        QVERIFY(!std::filesystem::exists(database_name));
    }

    // "CLEF MEMOIRE" programs the lock by memory key, "TRANSFER D" through the box: with neither
    // a reader nor a box, each says what is missing and the lock keeps its transfer date.
    void theProgrammingButtonsStartTheTransfersOfTheLock() {
        sim::SimRig rig;
        auto dialog = open(mode_habil_lock, 0);
        click(dialog.get(), "ctl_106");
        click(dialog.get(), "ctl_105");
        QCOMPARE(fx->op.texts(), (std::vector<std::string>{"PAS de LECTEUR detecté"_cp.c_str(),
                                                           " Pas de boitier Interface detecter "}));
        QVERIFY(transfer(0) != 0);
    }
};

QTEST_MAIN(TestHabilLists)
#include "test_habil_lists.moc"
