// Drives modal dialogs from a test: the action runs on the next modal dialog once it is up.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <utility>

#include "app/template_dialog.h"

namespace warden::test {

template <class Action>
void on_next_modal(Action action, int tries = 300) {
    QTimer::singleShot(10, [action = std::move(action), tries]() mutable {
        if (QWidget* modal = QApplication::activeModalWidget())
            action(modal);
        else if (tries > 0)
            on_next_modal(std::move(action), tries - 1);
    });
}

inline QPushButton* button(QWidget* dialog, int id) {
    return dialog->findChild<QPushButton*>(control_name(id));
}

inline void click(QWidget* dialog, int id) {
    if (QPushButton* b = button(dialog, id)) b->click();
}

inline void type(QWidget* dialog, int id, const QString& text) {
    if (auto* field = dialog->findChild<QLineEdit*>(control_name(id))) field->setText(text);
}

}  // namespace warden::test
