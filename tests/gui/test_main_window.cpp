/*
 * Exercises MainWindow's start-up gate, menu bar and command dispatch with QtTest. Each test
 * builds a Site, which resets the database, shows a MainWindow and resets the database again when
 * it is destroyed. Tests write password files with password_file, queue answers to the next modal
 * dialog with on_next_modal before the call that opens it, then call start_up, command or a menu
 * action. Results are checked through the StartUp value, the messages and texts on site.op, the
 * window's visibility and whether the database file exists. Menu tests flatten the menu bar with
 * list_menu into "path=id objectName" lines and compare them with the expected layout and with
 * MainWindow::commands().
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <filesystem>
#include <memory>

#include "base/cp1252.h"
#include "db/database.h"
#include "db/password.h"
#include "failing_save.h"
#include "gui/main_window.h"
#include "gui/qt_text.h"
#include "modal.h"
#include "res/help_path.h"
#include "window_fixture.h"
#include "workdir.h"

namespace warden::test {

namespace {

namespace fs = std::filesystem;

// Wraps one text as a single-element vector, the shape site.op.texts() is compared against when
// exactly one message is expected.
std::vector<std::string> only(std::string_view text) {
    return {std::string(text)};
}

// Builds the exact bytes a password file holding `text` should have on disk, so tests can both
// create such files and compare what the program wrote.
std::vector<std::uint8_t> password_file(std::string_view text) {
    std::vector<char> buffer(text.begin(), text.end());
    // resize pads with zero chars up to password_file_size; a text longer than that size is cut to
    // it.
    buffer.resize(password_file_size);
    // cod_chain is applied in place to the whole padded buffer, padding included, before it is
    // copied out as bytes.
    cod_chain(buffer.data());
    return {buffer.begin(), buffer.end()};
}

// "menu/item=id" for every command, walking the menu bar as the operator sees it.
void list_menu(const QList<QAction*>& actions, const QString& path, QStringList& out) {
    // Depth-first: a submenu adds its title to the path and recurses, separators are skipped, and
    // each remaining action yields its name, data() as an int and its objectName, e.g.
    // "Fichier/Exit=101 cmd_101".
    for (const QAction* action : actions) {
        // Top-level entries have an empty path, so they get no leading slash.
        const QString name = path.isEmpty() ? action->text() : path + "/" + action->text();
        if (action->menu())
            list_menu(action->menu()->actions(), name, out);
        else if (!action->isSeparator())
            out << QString("%1=%2 %3")
                       .arg(name)
                       .arg(action->data().toInt())
                       .arg(action->objectName());
    }
}

// One test's window and fixture; constructing it resets the database before showing the window,
// and destroying it resets it again so no test sees another's database.
struct Site : WindowFixture {
    Site() {
        reset_database();
        window.show();
    }
    ~Site() { reset_database(); }

    // Drives the password dialog: types the two fields and presses a button.
    void answer_password(const QString& first, const QString& second, int press = 1) {
        // The lambda copies the strings and the button id because it runs later, when the dialog
        // opens, after this call has returned; controls 121 and 125 take the two fields, and 124
        // is the button the "QUITTER" gate row presses.
        on_next_modal([=](QWidget* dialog) {
            type(dialog, 121, first);
            type(dialog, 125, second);
            click(dialog, press);
        });
    }

    // Built before the constructor body runs, so reset_database is called with the window already
    // constructed.
    MainWindow window;
};

}  // namespace

// QTest runs each private slot as one test case; a slot ending in _data supplies the rows for the
// slot of the same name without that suffix.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // First: the working directory lock is taken once per process.
    void start_up_stops_when_another_copy_holds_the_directory() {
        Site site;
        write_bytes(password_name, password_file(no_password_marker));
        // A second descriptor on the working directory, locked exclusively without waiting, so the
        // directory is already held when start_up tries for it.
        const int other = ::open(".", O_RDONLY | O_DIRECTORY);
        // The lock must succeed here, otherwise the test would not be checking the held case.
        QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
        QCOMPARE(site.window.start_up(), MainWindow::StartUp::workdir_held);
        ::close(other);
        // One message with template 8; the window stays hidden and no database is created.
        QCOMPARE(site.op.messages.size(), size_t{1});
        QCOMPARE(site.op.messages[0].templ, 8);
        QVERIFY(!site.window.isVisible());
        QVERIFY(!fs::exists(database_name));
    }

    void menu_holds_every_command() {
        Site site;
        QCOMPARE(site.window.windowTitle(), QString("WARDEN"));
        QStringList shown;
        list_menu(site.window.menuBar()->actions(), {}, shown);
        const QStringList expected{
            "Fichier/Archive=115 cmd_115",
            "Fichier/Mots de passe=103 cmd_103",
            "Fichier/Exit=101 cmd_101",
            "&Serrure/Affectation=111 cmd_111",
            "&Clef/Identification=104 cmd_104",
            "&Clef/Affectation=109 cmd_109",
            "&Clef/Evolution=107 cmd_107",
            "&Habilitation/&Serrures=108 cmd_108",
            "&Habilitation/&Personnes=110 cmd_110",
            "&Habilitation/&Clef Maître=51686 cmd_51686",
            "Co&mmunications/Clef Memoire/Lecture Habilitation=105 cmd_105",
            "Co&mmunications/Clef Memoire/Lecture Evenement=106 cmd_106",
            "Co&mmunications/Clef Memoire/Ecriture Habilitation=51682 cmd_51682",
            "Co&mmunications/Boîtier Interface/Lecture Habilitation=51685 cmd_51685",
            "Co&mmunications/Boîtier Interface/Lecture Historique=51683 cmd_51683",
            "Co&mmunications/Boîtier Interface/Ecriture Habilitation=51687 cmd_51687",
            "Co&mmunications/Efface clef Hist=116 cmd_116",
            "Aide/Aide=113 cmd_113",
            "Aide/A propos de...=114 cmd_114",
        };
        QCOMPARE(shown, expected);
        // The first menu's third action is a separator, between "Mots de passe" and "Exit";
        // list_menu leaves separators out, so only this line checks it.
        QCOMPARE(site.window.menuBar()->actions()[0]->menu()->actions()[2]->isSeparator(), true);
    }

    void aide_stands_at_the_right_end_of_the_menu_bar() {
        Site site;
        QMenuBar* bar = site.window.menuBar();
        QAction* aide = nullptr;
        QAction* communications = nullptr;
        for (QAction* action : bar->actions()) {
            if (action->text() == "Aide") aide = action;
            if (action->text() == "Co&mmunications") communications = action;
        }
        QVERIFY(aide && communications);
        const QRect help = bar->actionGeometry(aide);
        // Aide must start to the right of Communications' end and leave at most 10 pixels to the
        // bar's right edge, and it must be the last action.
        QVERIFY(help.left() > bar->actionGeometry(communications).right());
        QVERIFY(bar->width() - 1 - help.right() <= 10);  // only the bar's margin after it
        QCOMPARE(bar->actions().back(), aide);
    }

    // Every command of the menu does something: none falls through the command table.
    void every_menu_command_has_a_handler() {
        Site site;
        QStringList shown;
        list_menu(site.window.menuBar()->actions(), {}, shown);
        for (const QString& line : shown) {
            // For "Fichier/Exit=101 cmd_101", everything after the first '=' is "101 cmd_101",
            // whose first blank-separated field gives 101.
            const int id = line.section('=', 1).section(' ', 0, 0).toInt();
            bool found = false;
            // Linear search through the command table; a missing id fails with the whole menu line
            // printed.
            for (const MainWindow::Command& entry : MainWindow::commands())
                found = found || entry.id == id;
            QVERIFY2(found, qPrintable(line));
        }
    }

    void unknown_command_says_so() {
        Site site;
        // 4242 is not in the command table, so command() reports it with a single message.
        site.window.command(4242);
        QCOMPARE(site.op.texts(), only(" Commande inconnue "));
    }

    void start_up_without_password_loads_the_database() {
        Site site;
        write_bytes(password_name, password_file(no_password_marker));
        bool asked = false;
        // Polls every 10 ms for a modal dialog; one that appears is noted and closed with 0, so a
        // wrongly shown dialog fails the test instead of blocking start_up.
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&asked] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                asked = true;
                dialog->done(0);
            }
        });
        watch.start(10);
        QCOMPARE(site.window.start_up(), MainWindow::StartUp::ready);
        // With the marker file no password dialog may appear and no message is shown; the database
        // is created and the window shown.
        QVERIFY(!asked);
        QVERIFY(site.op.messages.empty());
        QVERIFY(fs::exists(database_name));
        QVERIFY(site.window.isVisible());
    }

    void start_up_without_password_file_ends_without_loading() {
        Site site;
        QCOMPARE(site.window.start_up(), MainWindow::StartUp::no_password_file);
        QCOMPARE(site.op.texts(), only("Fichier système introuvable réinstaller Warden2b"_cp));
        QCOMPARE(site.op.messages[0].templ, 8);
        QVERIFY(!site.window.isVisible());
        QVERIFY(!fs::exists(database_name));
        // ptr stays null when start-up ends before loading; exit_releases_the_database_and_closes
        // checks the opposite case.
        QVERIFY(ptr == nullptr);
    }

    // A database the program cannot go on with closes the window; the program ends with 1.
    void start_up_stops_on_an_unreadable_database() {
        Site site;
        write_bytes(password_name, password_file(no_password_marker));
        // A directory created under the database's name makes the database unusable for start_up.
        fs::create_directory(database_name);
        const MainWindow::StartUp result = site.window.start_up();
        QCOMPARE(result, MainWindow::StartUp::database_unusable);
        // exit_status maps this result to 1.
        QCOMPARE(MainWindow::exit_status(result), 1);
        QVERIFY(!site.window.isVisible());
    }

    void start_up_stops_when_no_database_can_be_created() {
        Site site;
        write_bytes(password_name, password_file(no_password_marker));
        MainWindow::StartUp result;
        {
            // The failure applies only while no_new_file lives, so the block limits it to
            // start_up; result is declared outside so it survives the block.
            FailingSave no_new_file(SaveCall::create);
            result = site.window.start_up();
        }
        QCOMPARE(result, MainWindow::StartUp::database_not_created);
        // Failing to create the database maps to -1, unlike the unusable database's 1.
        QCOMPARE(MainWindow::exit_status(result), -1);
        QVERIFY(!site.window.isVisible());
        QVERIFY(!fs::exists(database_name));
    }

    // Two spellings of the password file: the operator is told which one is used.
    void start_up_tells_of_a_second_password_file() {
        Site site;
        write_bytes(password_name, password_file(no_password_marker));
        // A second file named WARDEN2B.MPS holds "abc"; start_up still reaches ready without
        // asking, so the marker file under password_name is the one read.
        write_bytes("WARDEN2B.MPS", password_file("abc"));
        QCOMPARE(site.window.start_up(), MainWindow::StartUp::ready);
        QCOMPARE(site.op.texts(), only(" Le fichier WARDEN2B.MPS n'est pas utilisé : \r\n le mot "
                                       "de passe est lu et enregistré dans Warden2b.mps "_cp));
        QCOMPARE(site.op.messages[0].templ, 8);
    }

    void gate_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("press");
        QTest::addColumn<bool>("accepted");
        // The gate compares only the first field; the confirmation may hold anything.
        QTest::newRow("right, anything in the confirmation") << "abc"
                                                             << "abc"
                                                             << "xyz" << 1 << true;
        // The comparison is case-sensitive: "ABC" does not open "abc".
        QTest::newRow("wrong case") << "abc"
                                    << "ABC"
                                    << "" << 1 << false;
        QTest::newRow("empty") << "abc"
                               << ""
                               << "" << 1 << false;
        QTest::newRow("only the confirmation") << "abc"
                                               << ""
                                               << "abc" << 1 << false;
        // Pressing button 124 refuses start-up even with the right password typed.
        QTest::newRow("QUITTER") << "abc"
                                 << "abc"
                                 << "" << 124 << false;
        // A stored "abcdefghi" accepts "abcdefghiXYZ", so no more than nine typed characters are
        // compared.
        QTest::newRow("cut to nine characters") << "abcdefghi"
                                                << "abcdefghiXYZ"
                                                << "" << 1 << true;
    }
    void gate() {
        QFETCH(QString, password);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, press);
        QFETCH(bool, accepted);
        Site site;
        // Written under the spelling "warden2b.MPS"; for accepted rows start_up still finds it as
        // the password file.
        write_bytes("warden2b.MPS", password_file(password.toStdString()));
        // Queued before start_up, which opens the password dialog and waits for its answer.
        site.answer_password(first, second, press);
        const MainWindow::StartUp result = site.window.start_up();
        if (accepted) {
            QCOMPARE(result, MainWindow::StartUp::ready);
            QVERIFY(site.op.messages.empty());
            QVERIFY(fs::exists(database_name));
        } else {
            // Every refused row gives the same single message, hides the window and creates no
            // database.
            QCOMPARE(result, MainWindow::StartUp::password_refused);
            QCOMPARE(site.op.texts(), only("Mot de passe incorect"));
            QVERIFY(!site.window.isVisible());
            QVERIFY(!fs::exists(database_name));
        }
    }

    void change_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("stored");  // "" when the file keeps "abc"
        QTest::addColumn<QString>("message");
        QTest::newRow("same in both") << "neuf"
                                      << "neuf"
                                      << "neuf"
                                      << "";
        // Two empty fields store no_password_marker, the same content that lets start_up skip the
        // dialog.
        QTest::newRow("both empty") << ""
                                    << "" << QString(no_password_marker.data()) << "";
        // Fields that differ only in case count as different.
        QTest::newRow("confirmation differs") << "neuf"
                                              << "nEuf"
                                              << ""
                                              << " Erreur dans confirmation ,";
        QTest::newRow("encoding with a zero byte")
            << "a\u00E1"
            << "a\u00E1"
            << ""
            << " Ce mot de passe ne peut pas être enregistré : \n choisir d'autres caractères ";
    }
    // Whatever is typed, the program goes on.
    void change() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        Site site;
        write_bytes(password_name, password_file("abc"));
        // The password "abc" must be answered first, since start_up asks for it.
        site.answer_password("abc", "");
        QCOMPARE(site.window.start_up(), MainWindow::StartUp::ready);
        bool stayed_open = false;
        // Answers the dialog opened by command 103; if pressing button 1 leaves it open, the entry
        // was refused and button 124 closes it.
        on_next_modal([&](QWidget* dialog) {
            type(dialog, 121, first);
            type(dialog, 125, second);
            click(dialog, 1);
            stayed_open = dialog->isVisible();
            if (stayed_open) click(dialog, 124);
        });
        site.window.command(103);
        // The expected file content: the stored text in the program's single-byte encoding, or
        // "abc" when the row leaves the file unchanged.
        const std::string expected = text_1252(stored.isEmpty() ? QString("abc") : stored);
        QCOMPARE(read_bytes(password_name), password_file(expected));
        // The dialog stays open exactly for the rows with a message, and that message is the only
        // one shown.
        QCOMPARE(stayed_open, !message.isEmpty());
        QCOMPARE(site.op.texts(),
                 message.isEmpty() ? std::vector<std::string>{} : only(text_1252(message)));
        QVERIFY(site.window.isVisible());
    }

    void change_without_password_file_says_so() {
        Site site;
        write_bytes(password_name, password_file("abc"));
        site.answer_password("abc", "");
        QCOMPARE(site.window.start_up(), MainWindow::StartUp::ready);
        // Removing the file after start-up means the change finds no password file.
        fs::remove(password_name);
        site.answer_password("neuf", "neuf", 1);
        on_next_modal([](QWidget* dialog) { click(dialog, 124); });
        site.window.command(103);
        QCOMPARE(site.op.texts(), only("Fichier système introuvable réinstaller Warden2b"_cp));
        // The change does not recreate the file, and the window stays open.
        QVERIFY(!fs::exists(password_name));
        QVERIFY(site.window.isVisible());
    }

    void help_path_too_long_finds_no_file() {
        Site site;
        // A path of 1 + 114 + 7 = 122 characters; the resulting name ends with '?', and the help
        // command then finds no file.
        szHelpFileName = MakeHelpPathName("/" + std::string(114, 'd') + "/warden");
        QCOMPARE(szHelpFileName.back(), '?');
        site.window.command(113);
        QCOMPARE(site.op.texts(), only(" Fichier d'aide aide.hlp introuvable "));
    }

    void about_box_closes_with_ok() {
        Site site;
        QString shown;
        on_next_modal([&shown](QWidget* dialog) {
            shown = dialog->objectName();
            click(dialog, 1);
        });
        site.window.command(114);
        // The about box is the dialog named "dlg_2", closed with button 1.
        QCOMPARE(shown, QString("dlg_2"));
    }

    void exit_releases_the_database_and_closes() {
        Site site;
        write_bytes(password_name, password_file(no_password_marker));
        QCOMPARE(site.window.start_up(), MainWindow::StartUp::ready);
        // A successful start_up leaves ptr set; triggering the action named cmd_101 clears it and
        // hides the window.
        QVERIFY(ptr != nullptr);
        // Goes through the menu action rather than command(), so the action's connection is tested
        // too.
        site.window.findChild<QAction*>("cmd_101")->trigger();
        QVERIFY(ptr == nullptr);
        QVERIFY(!site.window.isVisible());
    }
};

}  // namespace warden::test

// QTEST_MAIN provides main(), which runs every private slot of TestMainWindow.
QTEST_MAIN(warden::test::TestMainWindow)
#include "test_main_window.moc"
