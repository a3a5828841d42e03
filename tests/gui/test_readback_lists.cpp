// The lists of what was read back and kept: key contents (mode 0), events (mode 1) with their
// history files, the change log (mode 8), the archive (mode 9), and printing them.
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <deque>
#include <filesystem>
#include <optional>

#include "base/bytes.h"
#include "base/parm_ram.h"
#include "db/records.h"
#include "db_fixtures.h"
#include "fixed_clock.h"
#include "gui/hist_file_dialog.h"
#include "gui/list_dialog.h"
#include "gui/list_view.h"
#include "gui/main_window.h"
#include "gui/printer.h"
#include "gui/qt_text.h"
#include "keylink/key_memory.h"
#include "lists/list_lines.h"
#include "lists/list_modes.h"
#include "lists/list_print.h"
#include "modal.h"
#include "present/config_lines.h"
#include "present/dates.h"
#include "present/hist_lines.h"
#include "present/readback.h"
#include "res/menu.h"
#include "window_fixture.h"
#include "workdir.h"

using namespace warden;
using namespace warden::test;

namespace {

namespace fs = std::filesystem;

// A history of `count` key events in a bank of lock `lock`, the newest of the TITUL key of
// DUPONT (holder flag set), the others nobody's keys 1, 2, ...
std::vector<std::uint8_t> bank_history(int count) {
    // The first two bytes hold `address`, high byte first, and nine-byte events follow from offset
    // 2; for count 3, address = 0x403 + 2 + 27 = 0x420, stored as 0x04 and 0x20.
    std::vector<std::uint8_t> image(ram_size, 0);
    const int address = 0x403 + 2 + 9 * count;
    image[0] = static_cast<std::uint8_t>(address >> 8);
    image[1] = static_cast<std::uint8_t>(address);
    for (int j = 0; j < count; ++j) {
        std::uint8_t* e = image.data() + 2 + 9 * j;
        // Serials rise by 30 from 100, giving 100, 130 and 160 for three events.
        put_u16(e, static_cast<std::uint16_t>(100 + 30 * j));
        e[2] = 0x01;
        e[3] = static_cast<std::uint8_t>(j + 1);
    }
    // The newest event is the last one written; its bytes 2 and 3 get 0x73 and 0x20, the values
    // init gives DUPONT's record, and its byte 8 gets 0x80.
    std::uint8_t* newest = image.data() + 2 + 9 * (count - 1);
    newest[2] = 0x73;
    newest[3] = 0x20;
    newest[8] = 0x80;
    return image;
}

// A read-back context for `lock` with header byte 8 and a fixed collection date, so captions and
// dated lines stay the same from run to run.
readback_context bank_context(std::uint32_t lock) {
    readback_context rb;
    rb.header[0] = 8;
    rb.lock = lock;
    rb.collected = make_date(7, 3, 2013, 14, 5);
    return rb;
}

// Display text of row `position`, column `c` of the shared list view hWndList, which each
// ListDialog fills.
QString cell(int position, int c) {
    return hWndList->model()->index(position, c).data().toString();
}

// A cell is drawn without its trailing blanks.
QString drawn(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return qt_text(text);
}

// Each row shows the cells of the line of its pid.
void verify_rows_show(const std::vector<readback_line>& lines, int first_pid) {
    // Rows may be sorted, so each row is matched to its line through its pid rather than its
    // position; pid first_pid is lines[0].
    QCOMPARE(hWndList->model()->rowCount(), static_cast<int>(lines.size()));
    for (int p = 0; p < hWndList->model()->rowCount(); ++p) {
        const int pid = ListView_Pid(hWndList, p);
        const readback_line& line = lines[static_cast<std::size_t>(pid - first_pid)];
        PINFO expected = make_row(line.text, line.stops, static_cast<std::int16_t>(pid));
        // The expected row is built with the same make_row and trim_columns as the view, then
        // compared cell by cell.
        trim_columns(expected, nb_colonne);
        for (int c = 0; c < nb_colonne; ++c)
            QCOMPARE(cell(p, c), drawn(cell_text(expected, c)));
    }
}

// Drains the listing's next_row callback into a vector, one entry per printed row.
std::vector<std::string> rows_of(const listing& l) {
    std::vector<std::string> rows;
    std::string row;
    while (l.next_row(row))
        rows.push_back(row);
    return rows;
}

std::string file_text(const fs::path& file) {
    const auto bytes = read_bytes(file);
    return {bytes.begin(), bytes.end()};
}

void write_text(const fs::path& file, const std::string& text) {
    write_bytes(file, {text.begin(), text.end()});
}

std::vector<std::string> box_entries(QWidget* dialog) {
    std::vector<std::string> entries;
    auto* box = dialog->findChild<QListWidget*>(QStringLiteral("ctl_101"));
    // Reads the entries of the list box named ctl_101 through text_1252; a dialog without that box
    // gives none.
    for (int i = 0; box && i < box->count(); ++i)
        entries.push_back(text_1252(box->item(i)->text()));
    return entries;
}

}  // namespace

// Each test gets a fresh WindowFixture with fixed_clock, a fresh script of file choices, and a
// database with MARTIN, DUPONT and lock 449 "PORTE B".
class TestReadbackLists : public QObject {
    Q_OBJECT

    std::optional<WindowFixture> fx;
    // The operator's answers to the file dialogs, in order ("" cancels), and the directions asked.
    std::deque<std::string> chosen;
    // The directions the chooser was called with, e.g. hist_save and then hist_open.
    std::vector<int> asked;

private slots:
    void init() {
        fx.emplace(fixed_clock);
        chosen.clear();
        asked.clear();
        // The installed chooser records each call's direction and answers with the next scripted
        // name, or "" once the script is used up.
        install_hist_file_chooser([this](QWidget*, int direction) {
            asked.push_back(direction);
            if (chosen.empty()) return std::string();
            std::string name = chosen.front();
            chosen.pop_front();
            return name;
        });
        // DUPONT holds the TITUL key 20; lock 0 is number 449 of model 0.
        build_database({person_record("MARTIN", 0x10), person_record("DUPONT", 0x20, 0x73)},
                       {lock_record(449, "PORTE B")}, {});
        // parm_ram is cleared so each test sets the list mode in parm_ram[0] itself.
        std::memset(parm_ram, 0, sizeof parm_ram);
    }
    void cleanup() {
        // The chooser captures this test object, so it is removed before the fixture goes.
        install_hist_file_chooser(nullptr);
        fx.reset();
    }

    void keyContentsAreNumberedFromZero() {
        std::vector<std::uint8_t> image(ram_size, 0);
        readback_context rb;
        rb.header[0] = 1;
        rb.lock = 0x20000999;  // not in the database
        image[3] = 0xC0;       // slots 4 and 5 in use: one person pair
        // The mode in parm_ram[0] selects which list ListDialog builds.
        parm_ram[0] = mode_key_config;
        ListDialog dialog(nullptr, 10, image, rb);
        // The caption is checked as a whole, blanks included.
        QCOMPARE(dialog.windowTitle(), QString("           Habilitations     2457 Warden2  "));
        const auto lines = config_lines(image, rb);
        QCOMPARE(lines.size(), std::size_t{3});
        // Key contents start at pid 0, whereas the event list starts at 1.
        QCOMPARE(ListView_Pid(hWndList, 0), 0);
        verify_rows_show(lines, 0);
    }

    void theWarningLineIsRowOneAt449WithFormat8AndNotAt450() {
        const auto image = bank_history(3);
        for (const std::uint32_t lock : {449u, 450u}) {
            parm_ram[0] = mode_events;
            ListDialog dialog(nullptr, 20, image, bank_context(lock));
            const auto lines = event_lines(image, bank_context(lock));
            // Lock 449 adds the "Date non garantie" line as pid 1 ahead of the three events, while
            // 450 gives only the events.
            QCOMPARE(lines.size(), std::size_t{lock == 449 ? 4u : 3u});
            verify_rows_show(lines, 1);
            QCOMPARE(ListView_Pid(hWndList, 0), 1);
            const QString first = cell(0, 0);
            QCOMPARE(first.startsWith("Date non garantie"), lock == 449);
            // The newest event, DUPONT's, is the first event row.
            QCOMPARE(cell(lock == 449 ? 1 : 0, 0), QString("DUPONT"));
        }
        // The key read back names its lock when the database has it.
        ListDialog named(nullptr, 20, image, bank_context(449));
        // The caption takes "PORTE B" and 449 from the lock record in the database.
        QCOMPARE(named.windowTitle(),
                 QString(" Evenements ") + "  " + "          PORTE B " + "     449 Warden   ");
    }

    // Sorted on a column, the rows keep their numbers, and the listing prints what the screen
    // shows, row for row: the TITUL key too, whose holder flag is set aside in a copy only.
    void printedAndSavedLinesAreTheLinesShown() {
        const auto image = bank_history(3);
        const auto rb = bank_context(449);
        parm_ram[0] = mode_events;
        ListDialog dialog(nullptr, 20, image, rb);
        // Ascending serial puts pid 4 (serial 100) before 3 (130) and 2 (160).
        ListView_OnColumnClick(hWndList, 1);  // by serial: the oldest event, pid 4, first
        const auto lines = event_lines(image, rb);
        verify_rows_show(lines, 1);
        std::vector<int> events;
        for (int p = 0; p < hWndList->model()->rowCount(); ++p)
            if (ListView_Pid(hWndList, p) != 1) events.push_back(ListView_Pid(hWndList, p));
        QCOMPARE(events, (std::vector<int>{4, 3, 2}));

        std::vector<std::string> shown;
        for (int p = 0; p < hWndList->model()->rowCount(); ++p)
            shown.push_back(lines[static_cast<std::size_t>(ListView_Pid(hWndList, p) - 1)].text);
        QCOMPARE(rows_of(list_listing(dialog.shown())), shown);
        QVERIFY(std::any_of(shown.begin(), shown.end(), [](const std::string& line) {
            return line.starts_with(" DUPONT            000000000020  TITUL");
        }));

        // The save button ctl_103 asks the chooser once, in the save direction, and the file is
        // written as "releve.hst".
        chosen = {"releve"};
        click(&dialog, "ctl_103");
        QCOMPARE(asked, std::vector<int>{hist_save});
        // The saved file is "1437209140", then the caption and CRLF, then every line in pid order,
        // not the sorted order, each followed by CRLF.
        std::string expected = "1437209140" + text_1252(dialog.windowTitle()) + "\r\n";
        for (const readback_line& line : lines)
            expected += line.text + "\r\n";
        QCOMPARE(file_text("releve.hst"), expected);
        // The image passed in is left unchanged by showing, listing and saving.
        QCOMPARE(image, bank_history(3));
        QVERIFY(fx->op.boxes.empty());

        // Opened again, the file shows the same caption and the same lines in the same order.
        parm_ram[0] = mode_archive;
        QString caption;
        std::vector<std::string> entries;
        chosen = {"releve.hst"};
        on_next_modal([&](QWidget* archive) {
            caption = archive->windowTitle();
            entries = box_entries(archive);
            click(archive, "ctl_2");
        });
        // In archive mode List opens the chosen file, and closing it through ctl_2 makes it return
        // -1.
        QCOMPARE(List(nullptr, 21), -1);
        QCOMPARE(asked, (std::vector<int>{hist_save, hist_open}));
        QCOMPARE(caption, dialog.windowTitle());
        std::vector<std::string> saved;
        for (const readback_line& line : lines)
            saved.push_back(line.text);
        // The archive shows the saved lines in file order, under the saved caption.
        QCOMPARE(entries, saved);
    }

    void aSaveThatFailsSaysSoAndLeavesNoFile() {
        parm_ram[0] = mode_events;
        ListDialog dialog(nullptr, 20, bank_history(2), bank_context(449));
        // A path inside a missing folder makes opening fail with a warning box, and the folder is
        // not created.
        chosen = {"parti/releve"};  // a folder removed meanwhile
        click(&dialog, "ctl_103");
        QCOMPARE(fx->op.boxes, std::vector<std::string>{"WARNING|Ouverture du fichier impossible"});
        QVERIFY(!fs::exists("parti"));

        // Cancelling the dialog writes nothing and says nothing.
        click(&dialog, "ctl_103");
        // The second click finds the script empty, so the chooser cancels and no box is added.
        QCOMPARE(fx->op.boxes.size(), std::size_t{1});
        // Neither attempt wrote anything to the working directory.
        QVERIFY(fs::is_empty("."));
    }

    void theChangeLogShowsItsLinesInFileOrder() {
        // A 130-character line is shown as two entries: its first 127 characters, then the last 3.
        const std::string long_line(130, 'L');
        write_text("warden2.evl", "+ UN\r\n- UN\r\n+ DEUX\r\n" + long_line + "\r\n");
        parm_ram[0] = mode_change_log;
        ListDialog log(nullptr, 21);
        // ended_at_opening is false here because the log was read and the list stays open.
        QVERIFY(!log.ended_at_opening());
        QCOMPARE(log.windowTitle(), QString::fromUtf8("         Evolution des affectation Clés "));
        const std::vector<std::string> expected = {"+ UN", "- UN", "+ DEUX", std::string(127, 'L'),
                                                   "LLL"};
        QCOMPARE(box_entries(&log), expected);
        QVERIFY(fx->op.messages.empty());
    }

    void anAbsentChangeLogSaysSoAndTheListClosesByItself() {
        parm_ram[0] = mode_change_log;
        // With no warden2.evl, List returns 1 after a template 8 message.
        QCOMPARE(List(nullptr, 21), 1);
        QCOMPARE(fx->op.texts(), std::vector<std::string>{" Pas de donn\xE9"
                                                          "es d'\xE9volution \r Disponible "});
        QCOMPARE(fx->op.messages[0].templ, 8);
    }

    void anArchiveCancelledOrNotAHistoryClosesByItself() {
        parm_ram[0] = mode_archive;
        // With no scripted choice the open dialog is cancelled, so List returns 1 and shows no
        // box.
        QCOMPARE(List(nullptr, 21), 1);
        QVERIFY(fx->op.boxes.empty());

        // A .hst file that is not a saved history is refused with a warning, and the list closes
        // with 1.
        write_text("autre.hst", "Evenements\r\nligne\r\n");
        chosen = {"autre.hst"};
        QCOMPARE(List(nullptr, 21), 1);
        QCOMPARE(fx->op.boxes,
                 std::vector<std::string>{"WARNING|Ce fichier n'est pas un fichier historique"});
    }

    void evolutionAndArchiveAreMenuCommands() {
        write_text("warden2.evl", "+ UN\r\n");
        MainWindow window;
        QString caption;
        on_next_modal([&](QWidget* w) {
            caption = w->windowTitle();
            click(w, "ctl_2");
        });
        // Each command stores its list mode in parm_ram[0] before opening the list; the evolution
        // list is closed through ctl_2.
        window.command(idm_key_evolution);
        QCOMPARE(caption, QString::fromUtf8("         Evolution des affectation Clés "));
        QCOMPARE(int{parm_ram[0]}, int{mode_change_log});

        window.command(idm_archive);
        // The archive command asks for a file once, in the open direction; the empty script
        // cancels it and no message follows.
        QCOMPARE(asked, std::vector<int>{hist_open});
        QCOMPARE(int{parm_ram[0]}, int{mode_archive});
        QVERIFY(fx->op.messages.empty());
    }

    void theFileDialogsOfBothDirections() {
        // Built directly, so the titles, filters and modes can be read without showing either
        // dialog.
        const auto save = hist_file_dialog(nullptr, hist_save);
        QCOMPARE(save->windowTitle(), QString("Enregistrer Fichier Hisitorique"));
        QCOMPARE(save->nameFilters(), QStringList{"Fichiers Hist (*.hst)"});
        QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(save->fileMode(), QFileDialog::AnyFile);
        const auto open = hist_file_dialog(nullptr, hist_open);
        QCOMPARE(open->windowTitle(), QString("Lecture Fichier Hisitorique"));
        QCOMPARE(open->nameFilters(), QStringList{"Fichiers Hist (*.hst)"});
        QCOMPARE(open->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(open->fileMode(), QFileDialog::ExistingFile);
    }

    // A small listing printed into a PDF file reads back as the title, header and rows, on as
    // many pages as the rule asks.
    void aListingPrintsToPdf() {
        const QString pdftotext = QStringLiteral("pdftotext");
        listing l;
        l.title = "           R\xE9pertoire des clefs       7/ 3/2013    Page : ";
        l.header = "     Nom Prenom      Matricule";
        l.doc_name = "R\xE9pertoire des clefs";
        // Yields " LIGNE 1" to " LIGNE 120" from a counter kept inside the lambda, then false.
        l.next_row = [r = 0](std::string& row) mutable {
            if (r == 120) return false;
            row = " LIGNE " + std::to_string(++r);
            return true;
        };
        QPrinter device(QPrinter::HighResolution);
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setOutputFileName(QStringLiteral("listing.pdf"));
        // print_on returns the page count, and 120 rows must need at least two pages.
        const unsigned pages = print_on(device, l);
        QVERIFY(pages >= 2);

        QProcess run;
        // pdftotext with -layout writes the text to standard output ("-") and ends each page with
        // a form feed.
        run.start(pdftotext,
                  {QStringLiteral("-layout"), QStringLiteral("listing.pdf"), QStringLiteral("-")});
        QVERIFY2(run.waitForFinished(10000), "pdftotext (poppler-utils) is needed");
        QCOMPARE(run.exitCode(), 0);
        const QString raw = QString::fromUtf8(run.readAllStandardOutput());
        // One form feed for each page printed.
        QCOMPARE(raw.count(QChar('\f')), static_cast<int>(pages));
        // The text as read back, each line with its runs of blanks made one.
        QStringList lines;
        for (const QString& line : raw.split(QChar('\n')))
            if (!line.simplified().isEmpty()) lines << line.simplified();
        QCOMPARE(lines.value(0), QString::fromUtf8("Répertoire des clefs 7/ 3/2013 Page : 1"));
        QCOMPARE(lines.value(1), QStringLiteral("Nom Prenom Matricule"));
        QCOMPARE(lines.value(2), QStringLiteral("LIGNE 1"));
        // Every page carries its title with its own number, the last page included, and the
        // header.
        QVERIFY(lines.contains(
            QString::fromUtf8("Répertoire des clefs 7/ 3/2013 Page : %1").arg(pages)));
        QCOMPARE(lines.count(QStringLiteral("Nom Prenom Matricule")), static_cast<int>(pages));
        QCOMPARE(lines.last(), QStringLiteral("LIGNE 120"));
        // 120 rows plus one title and one header per page; two pages, for example, give 124 lines.
        QCOMPARE(lines.size(), 120 + 2 * static_cast<int>(pages));
    }
};

// QTEST_MAIN provides main(), which runs every private slot of TestReadbackLists.
QTEST_MAIN(TestReadbackLists)
#include "test_readback_lists.moc"
