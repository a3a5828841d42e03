// Where the program's dialogs open: centred over the main window (the password dialog on the
// screen), and always whole on the screen's available area, so that a dialog wider than the
// main window never opens with its left columns or its buttons off the screen.
#pragma once

#include <QDialog>

namespace warden {

// Moves `window` over the centre of `reference`, keeping its size, then keeps it on the screen.
void centr_win(QWidget* reference, QWidget* window);

// Moves `window` (shrunk first if it is larger) so that it lies whole on the available area of
// its screen.
void keep_on_screen(QWidget* window);

// Every dialog of the program: placed when it opens.
class CentredDialog : public QDialog {
    Q_OBJECT
public:
    explicit CentredDialog(QWidget* owner, Qt::WindowFlags flags = Qt::Dialog);

protected:
    // Opened centred on the screen instead of over the main window.
    void centre_on_screen() { on_screen_ = true; }

    void showEvent(QShowEvent* event) override;

private:
    bool on_screen_ = false;
};

}  // namespace warden
