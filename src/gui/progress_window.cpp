#include "gui/progress_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "base/operator.h"
#include "gui/message_dialog.h"

namespace warden {

ProgressWindow::ProgressWindow(QWidget* owner, int templ) : TemplateDialog(owner, templ) {
    // Shown without a nested event loop, so the operation goes on while the window is up; the
    // operator can only press its button: no other command may start in the middle of a key
    // operation through the pump.
    setWindowModality(Qt::ApplicationModal);
    text_ = new QLabel(this);
    text_->setObjectName(control_name(124));
    text_->setTextFormat(Qt::PlainText);
    text_->setAlignment(Qt::AlignCenter);
    text_->setMinimumWidth(260);
    body()->addWidget(text_);
    if (templ == tpl_key_prompt) {
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(make_button(2, "&Annuler"));
        buttons->addStretch();
        body()->addLayout(buttons);
    }
}

void ProgressWindow::set_text(std::string_view text) {
    text_->setText(message_lines(text));
}

QProgressBar* ProgressWindow::InitBarScroll(int steps) {
    delete hWnd_scoll;
    hWnd_scoll = new QProgressBar(this);
    hWnd_scoll->setObjectName(QStringLiteral("progress_bar"));
    hWnd_scoll->setRange(0, steps);
    hWnd_scoll->setValue(0);
    hWnd_scoll->setTextVisible(false);
    hWnd_scoll->setFixedHeight(style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    body()->addWidget(hWnd_scoll);
    return hWnd_scoll;
}

void ProgressWindow::step() {
    if (hWnd_scoll) hWnd_scoll->setValue(hWnd_scoll->value() + 1);
}

void ProgressWindow::command(int) {
    fAbort = 1;
}

}  // namespace warden
