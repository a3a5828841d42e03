/*
 * Implements the core's operator seam with Qt widgets. Each call finds its owner window through
 * owner_widget, then either runs a modal dialog or drives the single progress window held in
 * hWnd_m. The QPointer hWnd_m becomes null once its window is destroyed, so the progress calls do
 * nothing while no window is open. pump also reads hWnd_m to decide whether user input may be
 * handled. Construction installs the object as the seam, and destruction closes any progress
 * window before uninstalling it.
 */
#include "gui/qt_operator.h"

#include <QApplication>
#include <QMessageBox>

#include "gui/date_dialog.h"
#include "gui/main_window.h"
#include "gui/message_dialog.h"
#include "gui/qt_text.h"

namespace warden {

QWidget* owner_widget(Owner owner) {
    // The core's Owner is the QWidget pointer that owner_of passed out, cast back here.
    if (owner) return static_cast<QWidget*>(owner);
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return hWndMain;
}

QtOperator::QtOperator() {
    install_operator(this);
}

QtOperator::~QtOperator() {
    progress_close();
    install_operator(nullptr);
}

std::int16_t QtOperator::message(Owner owner, std::string_view text, int templ) {
    // A template MessageDialog has no layout for gives -1 and shows nothing.
    if (!MessageDialog::has_template(templ)) return -1;
    MessageDialog dialog(owner_widget(owner), text, templ);
    // The dialog's exec result is narrowed to the seam's 16-bit return.
    return static_cast<std::int16_t>(dialog.exec());
}

void QtOperator::message_box(Owner owner, std::string_view text, std::string_view caption) {
    QMessageBox box(QMessageBox::NoIcon, qt_text(caption), message_lines(text), QMessageBox::Ok,
                    owner_widget(owner));
    box.exec();
}

bool QtOperator::ask_date(Owner owner) {
    return Date(owner_widget(owner));
}

void QtOperator::progress_open(Owner owner, int templ) {
    // Only one progress window exists at a time: opening again deletes the previous one first.
    progress_close();
    hWnd_m = new ProgressWindow(owner_widget(owner), templ);
    hWnd_m->show();
}

void QtOperator::progress_text(std::string_view text) {
    if (hWnd_m) hWnd_m->set_text(text);
}

void QtOperator::progress_bar(int steps) {
    if (hWnd_m) hWnd_m->InitBarScroll(steps);
}

void QtOperator::progress_step() {
    if (hWnd_m) hWnd_m->step();
}

void QtOperator::progress_close() {
    // The QPointer is null after its window is destroyed, so a second close deletes nothing.
    delete hWnd_m.data();
}

void QtOperator::wait_cursor(bool on) {
    // Qt stacks override cursors, so each call with true needs a matching call with false to
    // restore the cursor.
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtOperator::pump() {
    // Without a progress window nobody may act during the operation: windows repaint, input waits.
    const auto flags = hWnd_m ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
    QCoreApplication::processEvents(flags);
}

}  // namespace warden
