/*
 * Checks ListView on its own: the column table given to CreateListView sets titles and widths, and
 * rows are added from blank-padded cells with a pid each. Header clicks sort rows as text,
 * ascending and without case, while each row keeps its pid, and the selection follows its row.
 * Deleting a row lowers the pids of the rows whose pids are above it. init builds the same four
 * rows before every test, and cleanup deletes the list so that the owner widget can be reused.
 */
#include <QHeaderView>
#include <QTest>
#include <QWidget>

#include "gui/list_view.h"
#include "row_fixtures.h"

using namespace warden;
using warden::test::make_row;

namespace {

// A person-like row: name, matricule, group.
PINFO person(const std::string& name, const std::string& matricule, std::int16_t pid,
             const std::string& group = " G1 ") {
    // Pads the name to 16 characters and wraps every cell in blanks, so the shown cells prove that
    // trimming happens.
    return make_row(
        {" " + name + std::string(16 - name.size(), ' ') + " ", "  " + matricule + " ", group},
        pid);
}

QString cell(ListView* list, int position, int c) {
    return list->model()->index(position, c).data().toString();
}

void select_position(ListView* list, int position) {
    list->setCurrentIndex(list->model()->index(position, 0));
}

}  // namespace

class TestListView : public QObject {
    Q_OBJECT

    QWidget owner;
    ListView* list = nullptr;

private slots:
    void init() {
        // The pid of each row matches its insertion order, so before any sort the position equals
        // the pid.
        list = CreateListView(&owner, acdclef, 101);
        // Stored order: pid 0 MARTIN, 1 dupont, 2 ÉLODIE, 3 BERNARD
        AddProcessItem(list, person("MARTIN", "10", 0));
        AddProcessItem(list, person("dupont", "9", 1));
        AddProcessItem(list, person("\xC9LODIE", "100", 2));
        AddProcessItem(list, person("BERNARD", "2", 3));
    }
    void cleanup() {
        delete list;
        list = nullptr;
    }

    void columnsComeFromTheTable() {
        QCOMPARE(nb_colonne, 7);
        QCOMPARE(list->model()->columnCount(), 7);
        QString title;
        QVERIFY(Nam_colonn(list, 0, title));
        QCOMPARE(title, QString(" Nom Prenom "));
        QVERIFY(Nam_colonn(list, 4, title));
        QCOMPARE(title, QString(" Numero Clef 1"));
        // A column past the last one returns false and leaves the title empty.
        QVERIFY(!Nam_colonn(list, 7, title));
        QVERIFY(title.isEmpty());
        QCOMPARE(list->header()->sectionSize(1), 75);
        QCOMPARE(list->header()->sectionSize(4), 108);
    }

    void cellsAreTrimmedAndShownInUnicode() {
        QCOMPARE(cell(list, 2, 0), QString::fromUtf8("ÉLODIE"));
        QCOMPARE(cell(list, 1, 1), QString("9"));
        QCOMPARE(cell(list, 0, 2), QString("G1"));
    }

    // A blank Groupe is shown empty, never elided to "…" however narrow its column.
    void aBlankCellIsShownEmpty() {
        AddProcessItem(list, person("LEROY", "3", 4, std::string(40, ' ')));
        const int row = list->model()->rowCount() - 1;
        QCOMPARE(cell(list, row, 0), QString("LEROY"));
        QCOMPARE(cell(list, row, 2), QString());
    }

    void headerClickSortsAscendingWithoutCaseAndKeepsPids() {
        list->header()->sectionClicked(0);
        QCOMPARE(cell(list, 0, 0), QString("BERNARD"));
        QCOMPARE(cell(list, 1, 0), QString("dupont"));
        QCOMPARE(cell(list, 2, 0), QString::fromUtf8("ÉLODIE"));  // among the E's
        QCOMPARE(cell(list, 3, 0), QString("MARTIN"));
        const int pids[] = {3, 1, 2, 0};
        for (int p = 0; p < 4; ++p)
            QCOMPARE(ListView_Pid(list, p), pids[p]);
        // A position past the last row gives -1.
        QCOMPARE(ListView_Pid(list, 4), -1);
        // A second click sorts the same way again.
        list->header()->sectionClicked(0);
        QCOMPARE(ListView_Pid(list, 0), 3);
        // Numbers compare as text: "10" < "100" < "2" < "9".
        list->header()->sectionClicked(1);
        // Matricules 10, 100, 2 and 9 belong to pids 0, 2, 3 and 1.
        const int by_number[] = {0, 2, 3, 1};
        for (int p = 0; p < 4; ++p)
            QCOMPARE(ListView_Pid(list, p), by_number[p]);
    }

    void theSelectionFollowsItsRowThroughASort() {
        select_position(list, 1);  // dupont, pid 1
        list->header()->sectionClicked(0);
        int position = -1;
        QCOMPARE(ListView_GetSelectedPid(list, &position), 1);
        QCOMPARE(position, 1);
        QCOMPARE(cell(list, position, 0), QString("dupont"));
    }

    void noSelectionGivesMinusOne() {
        int position = 5;
        QCOMPARE(ListView_GetSelectedPid(list, &position), -1);
        QCOMPARE(position, -1);
        QVERIFY(!ModifiItem(list, person("X", "1", 0)));
        QCOMPARE(cell(list, 0, 0), QString("MARTIN"));
    }

    void modifyReplacesTheSelectedRowOnly() {
        list->header()->sectionClicked(0);
        select_position(list, 3);  // MARTIN, pid 0
        QVERIFY(ModifiItem(list, person("MARTINEZ", "11", 0)));
        QCOMPARE(cell(list, 3, 0), QString("MARTINEZ"));
        QCOMPARE(cell(list, 3, 1), QString("11"));
        QCOMPARE(ListView_Pid(list, 3), 0);
        QCOMPARE(cell(list, 1, 0), QString("dupont"));
    }

    void deletingARecordRenumbersTheRowsAbove() {
        list->header()->sectionClicked(0);  // BERNARD 3, dupont 1, ÉLODIE 2, MARTIN 0
        int position = -1;
        select_position(list, 1);
        QCOMPARE(ListView_GetSelectedPid(list, &position), 1);
        // Called with the selected position before the row is removed.
        ListViewsetisource(list, position);
        // Pid 1 is removed: BERNARD goes from 3 to 2 and ÉLODIE from 2 to 1, while MARTIN, below
        // the deleted pid, keeps 0.
        ListView_DeleteItem(list, position);
        QCOMPARE(list->model()->rowCount(), 3);
        QCOMPARE(cell(list, 0, 0), QString("BERNARD"));
        QCOMPARE(ListView_Pid(list, 0), 2);
        QCOMPARE(ListView_Pid(list, 1), 1);
        QCOMPARE(ListView_Pid(list, 2), 0);
        QCOMPARE(cell(list, 1, 0), QString::fromUtf8("ÉLODIE"));
    }

    void aRowGoesToThePositionOfItsPid() {
        // A new row is inserted at the position equal to its pid; pid 99, past the five rows, is
        // appended at position 5.
        AddProcessItem(list, person("NEW", "1", 1));
        QCOMPARE(cell(list, 1, 0), QString("NEW"));
        AddProcessItem(list, person("LAST", "1", 99));
        QCOMPARE(cell(list, 5, 0), QString("LAST"));
    }
};

QTEST_MAIN(TestListView)
#include "test_list_view.moc"
