// The modeless progress window of long key operations (`AbortDlg`): template 18 with its
// "&Annuler" button, or template 124 without. A command sets fAbort; the window stays open
// until the operation closes it.
#pragma once

#include <QPointer>
#include <QProgressBar>
#include <string_view>

#include "gui/template_dialog.h"

class QLabel;

namespace warden {

class ProgressWindow final : public TemplateDialog {
    Q_OBJECT
public:
    ProgressWindow(QWidget* owner, int templ);

    void set_text(std::string_view text);
    // Adds the progress bar at the bottom of the window, with `steps` steps of one.
    QProgressBar* InitBarScroll(int steps);
    void step();

protected:
    void command(int id) override;

private:
    QLabel* text_;
    QPointer<QProgressBar> hWnd_scoll;
};

}  // namespace warden
