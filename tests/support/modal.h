// Driving modal dialogs from window tests: the action runs on the next modal dialog that comes
// up, from inside its event loop.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "gui/template_dialog.h"

namespace warden::test {

// Runs `act` once a modal dialog other than the one now on top is up; gives up after 5 s.
inline void on_next_modal(std::function<void(QWidget*)> act) {
    // Guarded: a dialog that closes may leave its address to the next one.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, before, act, left = 500]() mutable {
        QWidget* now = QApplication::activeModalWidget();
        const bool up = now && now != before.data() && now->isVisible();
        if (!up && --left > 0) return;
        timer->stop();
        timer->deleteLater();
        if (!up) return;
        act(now);
        // A check that failed inside the action returned before the dialog was closed.
        if (QTest::currentTestFailed() && now->isVisible())
            if (auto* dialog = qobject_cast<QDialog*>(now)) dialog->reject();
    });
    timer->start();
}

// Double-clicks a row of an item view as the operator does: a click, then the double click.
inline void double_click(QAbstractItemView* view, int row) {
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Clicks the button of that object name in the dialog.
inline void click(QWidget* dialog, const QString& name) {
    if (auto* button = dialog->findChild<QPushButton*>(name)) button->click();
}

// The button or the edit field of a numbered dialog control.
inline QAbstractButton* button(QWidget* dialog, int id) {
    return dialog->findChild<QAbstractButton*>(control_name(id));
}

inline void click(QWidget* dialog, int id) {
    if (QAbstractButton* b = button(dialog, id)) b->click();
}

inline void type(QWidget* dialog, int id, const QString& text) {
    if (auto* field = dialog->findChild<QLineEdit*>(control_name(id))) field->setText(text);
}

}  // namespace warden::test
