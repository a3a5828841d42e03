/*
 * Builds the numbered-template dialogs and the controls that go in them. Every control is named
 * "ctl_<id>" so that it can be found by its identifier. TemplateDialog wraps a raised frame whose
 * layout holds the template's controls. Buttons made by make_button pass their identifier to the
 * subclass's command(). reject() sends Escape and the close button to command 2, so the dialog
 * closes only if command(2) closes it.
 */
#include "gui/template_dialog.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/qt_text.h"

namespace warden {

QString control_name(int id) {
    return QStringLiteral("ctl_%1").arg(id);
}

QLineEdit* make_edit(QWidget* parent, int id, int max_length) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(control_name(id));
    edit->setMaxLength(max_length);
    return edit;
}

QPushButton* add_button(QDialogButtonBox* box, int id, std::string_view text,
                        QDialogButtonBox::ButtonRole role) {
    QPushButton* button = box->addButton(qt_text(text), role);
    button->setObjectName(control_name(id));
    // With auto-default off, Enter does not go to whichever button has focus; only the button that
    // setDefault marks takes Enter.
    button->setAutoDefault(false);
    return button;
}

QDialogButtonBox* ok_sortie_buttons(QDialog* dialog, std::function<void()> on_ok) {
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = add_button(buttons, 1, "&OK", QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    QPushButton* sortie = add_button(buttons, 2, "&Sortie", QDialogButtonBox::RejectRole);
    QObject::connect(ok, &QPushButton::clicked, dialog, std::move(on_ok));
    // reject is virtual, so when the dialog is a TemplateDialog, Sortie reaches its override and
    // becomes command 2.
    QObject::connect(sortie, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

TemplateDialog::TemplateDialog(QWidget* owner, int templ)
    : CentredDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), templ_(templ) {
    // The dialog's name carries its template number: template 14 gives "dlg_14".
    setObjectName(QStringLiteral("dlg_%1").arg(templ));
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(2);
    auto* outer = new QVBoxLayout(this);
    // Zero margins let the frame fill the frameless window, so the frame's 2-pixel raised border
    // is the dialog's edge.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    body_ = new QVBoxLayout(frame);
}

void TemplateDialog::reject() {
    command(2);
}

QPushButton* TemplateDialog::make_button(int id, std::string_view text) {
    auto* button = new QPushButton(qt_text(text), this);
    button->setObjectName(control_name(id));
    connect(button, &QPushButton::clicked, this, [this, id] { command(id); });
    return button;
}

}  // namespace warden
