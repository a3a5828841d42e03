// Before any Qt header: Qt's "slots" macro would meet a counter of the simulated bus.
#include "sim/sim_rig.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "base/operator.h"
#include "gui/message_dialog.h"
#include "gui/qt_operator.h"
#include "keylink/com_port.h"
#include "modal.h"

namespace warden::test {

namespace {

// The first visible top-level widget with this object name, or null; progress windows are looked
// up this way because the tests hold no pointer to them.
QWidget* top_level(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

// Shows a message and answers it with `answer` ("1", "2", "enter", "escape").
int answered(int templ, const QString& answer, const std::string& text = " Texte ") {
    // The answer is queued before Message opens its modal dialog; "1" or "2" clicks the button
    // with that id, while "enter" and "escape" press the keys.
    on_next_modal([answer](QWidget* dialog) {
        if (answer == "enter")
            QTest::keyClick(dialog, Qt::Key_Return);
        else if (answer == "escape")
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            click(dialog, answer.toInt());
    });
    // Returns Message's result for the button or key used.
    return Message(nullptr, text, templ);
}

}  // namespace

class TestMessages : public QObject {
    Q_OBJECT

    QtOperator seam;

private slots:
    // Per template: the buttons as "id text", the default button's id (0 when there is none) and
    // whether the picture label 903 exists.
    void templates_data() {
        QTest::addColumn<int>("templ");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("default_id");
        QTest::addColumn<bool>("picture");
        // Template 5 makes Sortie the default, unlike 6 and 12.
        QTest::newRow("5") << 5 << QStringList{"1 &OK", "2 &Sortie"} << 2 << true;
        QTest::newRow("6") << 6 << QStringList{"1 &OK", "2 &Sortie"} << 1 << true;
        QTest::newRow("8") << 8 << QStringList{"1 &OK"} << 1 << true;
        QTest::newRow("12") << 12 << QStringList{"1 &OK", "2 &Sortie"} << 1 << false;
        QTest::newRow("18") << 18 << QStringList{"2 &Annuler"} << 0 << false;
    }
    void templates() {
        QFETCH(int, templ);
        QFETCH(QStringList, buttons);
        QFETCH(int, default_id);
        QFETCH(bool, picture);
        MessageDialog dialog(nullptr, " Texte ", templ);
        QStringList shown;
        int shown_default = 0;
        for (const QPushButton* b : dialog.findChildren<QPushButton*>()) {
            // Object names carry a four-character prefix before the id, as in "ctl_2", so mid(4)
            // leaves just the id.
            const int id = b->objectName().mid(4).toInt();
            shown << QString("%1 %2").arg(id).arg(b->text());
            if (b->isDefault()) shown_default = id;
        }
        QCOMPARE(shown, buttons);
        QCOMPARE(shown_default, default_id);
        QCOMPARE(dialog.findChild<QLabel*>(control_name(903)) != nullptr, picture);
        // Every template row expects an empty window title.
        QCOMPARE(dialog.windowTitle(), QString());
    }

    void answers_data() {
        QTest::addColumn<int>("templ");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("result");
        for (int templ : {5, 6, 12}) {
            QTest::addRow("%d OK", templ) << templ << "1" << 1;
            // Sortie and Escape both give 0, and OK gives 1.
            QTest::addRow("%d Sortie", templ) << templ << "2" << 0;
            QTest::addRow("%d Escape", templ) << templ << "escape" << 0;
        }
        // Enter presses the default button, so template 5 gives Sortie's 0 while 6, 8 and 12 give
        // OK's 1.
        QTest::newRow("5 Enter: Sortie is the default") << 5 << "enter" << 0;
        QTest::newRow("6 Enter") << 6 << "enter" << 1;
        QTest::newRow("8 Enter") << 8 << "enter" << 1;
        QTest::newRow("8 OK") << 8 << "1" << 1;
        QTest::newRow("8 Escape") << 8 << "escape" << 0;
        QTest::newRow("12 Enter") << 12 << "enter" << 1;
        // Template 18 has only Annuler, which gives 0.
        QTest::newRow("18 Annuler") << 18 << "2" << 0;
    }
    void answers() {
        QFETCH(int, templ);
        QFETCH(QString, answer);
        QFETCH(int, result);
        QCOMPARE(answered(templ, answer), result);
    }

    // Message returns -1 for template 7, which has no row in the template table.
    void unknown_template_cannot_be_shown() { QCOMPARE(Message(nullptr, " Texte ", 7), -1); }

    void text_keeps_its_blanks_and_line_breaks() {
        // "\r\n" and a lone "\r" both become "\n" in the label, and the blanks around each line
        // stay.
        MessageDialog dialog(nullptr, " Pas fichier \r\n Voulez\rvous \n Importer ", 12);
        QCOMPARE(dialog.findChild<QLabel*>(control_name(124))->text(),
                 QString(" Pas fichier \n Voulez\nvous \n Importer "));
    }

    // Until a key answers the poll, the prompt waits for the operator.
    void key_prompt_polls_every_250_ms() {
        // The leading "\x01" byte is not shown in the label.
        MessageDialog dialog(nullptr, "\x01 Placer la clef sur lecteur ", 18);
        QCOMPARE(dialog.findChild<QLabel*>(control_name(124))->text(),
                 QString(" Placer la clef sur lecteur "));
        // The poll timer is found by its object name "key_poll" and is already running once the
        // dialog exists.
        const auto* poll = dialog.findChild<QTimer*>("key_poll");
        QVERIFY(poll && poll->isActive());
        QCOMPARE(poll->interval(), 250);
        // With no key answering, the prompt waits until Annuler gives 0.
        QCOMPARE(answered(18, "2", "\x01 Placer la clef sur lecteur "), 0);
    }

    // A key already on the reader closes the prompt with 1 at its first poll, untouched.
    void key_prompt_closes_itself_when_a_key_is_on_the_reader() {
        // The port state is reset before and after, so the simulated reader does not carry over
        // into other tests.
        reset_com_port();
        sim::SimRig rig;
        rig.plug_reader(1);
        // com_init must find the plugged reader in key mode before a key is placed on it.
        QCOMPARE(com_init(nullptr, mode_key), int{link_reader});
        rig.place(0x01, {0x01, 0xB8, 0x1C, 0x02, 0x00, 0x00});
        // No answer is queued: the first poll finds the key and closes the dialog with 1.
        QCOMPARE(Message(nullptr, "\x01 Placer la clef sur lecteur ", tpl_key_prompt), 1);
        reset_com_port();
    }

    void centr_win_centres_over_the_reference() {
        QWidget reference;
        reference.setGeometry(100, 80, 400, 301);
        QWidget window;
        window.setGeometry(0, 0, 101, 50);
        reference.show();
        window.show();
        // Outer rectangles, frames included; the differences are odd, the halves truncated.
        const QRect outer = reference.frameGeometry();
        const QRect inner = window.frameGeometry();
        // Guards the odd difference; with no frame it would be 400 - 101 = 299, giving a truncated
        // offset of 149.
        QCOMPARE((outer.width() - inner.width()) % 2, 1);
        // centr_win only moves the window; its size stays 101 by 50.
        centr_win(&reference, &window);
        QCOMPARE(window.frameGeometry().topLeft(),
                 QPoint(outer.left() + (outer.width() - inner.width()) / 2,
                        outer.top() + (outer.height() - inner.height()) / 2));
        QCOMPARE(window.size(), QSize(101, 50));
    }

    // A press on "&Annuler" takes effect at the next pump; the window stays until closed.
    void progress_cancel_reaches_fAbort_through_the_pump() {
        progress_open(nullptr, tpl_key_prompt);
        progress_text("Recherche Boitier Interface ");
        // InitBarScroll sets the bar's maximum to 249, and progress_step then moves the value from
        // 0 to 1.
        InitBarScroll(249);
        progress_step();
        // The window opened with tpl_key_prompt is named "dlg_18".
        QWidget* window = top_level("dlg_18");
        QVERIFY(window);
        QCOMPARE(window->findChild<QLabel*>(control_name(124))->text(),
                 QString("Recherche Boitier Interface "));
        const auto* bar = window->findChild<QProgressBar*>();
        QCOMPARE(bar->maximum(), 249);
        QCOMPARE(bar->value(), 1);
        // While the operation pumps, no other window takes input.
        QCOMPARE(QApplication::activeModalWidget(), window);

        // Queued, so the click is not handled now but the next time events are processed.
        QMetaObject::invokeMethod(button(window, 2), &QPushButton::click, Qt::QueuedConnection);
        QCOMPARE(fAbort, 0);
        // AbortProc processes pending events, and that is when the queued click sets fAbort.
        AbortProc();
        QCOMPARE(fAbort, 1);
        QVERIFY(window->isVisible());

        // Only progress_close removes the window, and reopening it starts again with fAbort at 0.
        progress_close();
        QVERIFY(!top_level("dlg_18"));
        progress_open(nullptr, tpl_key_prompt);
        QCOMPARE(fAbort, 0);
        progress_close();
    }

    void plain_progress_window_has_no_button_and_stays() {
        progress_open(nullptr, tpl_progress_plain);
        QWidget* window = top_level("dlg_124");
        QVERIFY(window);
        QVERIFY(window->findChildren<QPushButton*>().isEmpty());
        // Escape does not close the buttonless window; only progress_close does.
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(window->isVisible());
        progress_close();
    }
};

}  // namespace warden::test

// QTEST_MAIN provides main(), which runs every private slot of TestMessages.
QTEST_MAIN(warden::test::TestMessages)
#include "test_messages.moc"
