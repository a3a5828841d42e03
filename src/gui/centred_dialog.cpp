/*
 * Places windows on the screen. centr_win centres a window over a reference window and then calls
 * keep_on_screen, which shrinks the window if needed and moves it inside its screen's available
 * area. CentredDialog chooses one of these placements each time it is shown.
 */
#include "gui/centred_dialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "gui/main_window.h"

namespace warden {

namespace {

// Uses the screen under the frame's centre, falling back to the widget's own screen.
QScreen* screen_of(const QWidget* window) {
    if (QScreen* screen = QGuiApplication::screenAt(window->frameGeometry().center()))
        return screen;
    return window->screen();
}

}  // namespace

void centr_win(QWidget* reference, QWidget* window) {
    const QRect ref = reference->frameGeometry();
    const QRect win = window->frameGeometry();
    window->move(ref.left() + (ref.width() - win.width()) / 2,
                 ref.top() + (ref.height() - win.height()) / 2);
    keep_on_screen(window);
    window->update();
}

void keep_on_screen(QWidget* window) {
    const QScreen* screen = screen_of(window);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    // The frame minus the client size, which is removed from the area before resizing: a frame 820
    // wide around a client 800 wide, on an area 700 wide, leaves the client 680 wide.
    const QSize border = frame.size() - window->size();
    if (frame.width() > area.width() || frame.height() > area.height()) {
        window->resize(std::min(window->width(), area.width() - border.width()),
                       std::min(window->height(), area.height() - border.height()));
        frame = window->frameGeometry();
    }
    // QRect right() and bottom() are inclusive, hence the + 1 in the last allowed position.
    window->move(std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()),
                 std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height()));
}

CentredDialog::CentredDialog(QWidget* owner, Qt::WindowFlags flags) : QDialog(owner, flags) {}

void CentredDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen when asked; otherwise over the main window if there is one; otherwise
    // only kept on the screen.
    if (on_screen_) {
        if (const QScreen* screen = screen_of(this)) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        keep_on_screen(this);
    } else if (hWndMain) {
        centr_win(hWndMain, this);
    } else {
        keep_on_screen(this);
    }
}

}  // namespace warden
