/*
 * Shows the two-field password box used both to log in and to change the password, depending on
 * mode. Both fields are cut to password_max bytes of code page 1252 before any comparison. On OK,
 * two empty fields end the dialog with 0, and in change mode they also remove the stored password.
 * Otherwise a change must match its confirmation, be storable and be written first. The typed text
 * is then checked against the stored password, and only a match returns 1.
 */
#include "gui/password_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/operator.h"
#include "db/password.h"
#include "gui/qt_operator.h"
#include "gui/qt_text.h"

namespace warden {

namespace {

constexpr int ctl_password = 121;
constexpr int ctl_confirmation = 125;
constexpr int ctl_quit = 124;

QLineEdit* make_field(QWidget* parent, int id) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(control_name(id));
    field->setEchoMode(QLineEdit::Password);
    return field;
}

// The field's text as the program reads it: its first characters, in code page 1252.
std::string field_text(const QLineEdit* field) {
    return text_1252(field->text()).substr(0, password_max);
}

// Tells the operator why the password file was not written; true when it was.
bool written(QWidget* owner, PasswordWrite result) {
    // Only no_file and failed are reported; the caller gets true just for written.
    if (result == PasswordWrite::no_file)
        Message(owner_of(owner), "Fichier système introuvable réinstaller Warden2b"_cp, tpl_info);
    if (result == PasswordWrite::failed)
        Message(owner_of(owner), " Ecriture du fichier Warden2b impossible "_cp, tpl_info);
    return result == PasswordWrite::written;
}

}  // namespace

PasswordDialog::PasswordDialog(QWidget* owner, int mode) : TemplateDialog(owner, 1), mode_(mode) {
    centre_on_screen();
    password_ = make_field(this, ctl_password);
    confirmation_ = make_field(this, ctl_confirmation);
    auto* fields = new QFormLayout;
    fields->addRow(qt_text("Mot de passe :"), password_);
    fields->addRow(qt_text("Confimation :"), confirmation_);
    body()->addLayout(fields);

    QPushButton* ok = make_button(1, "&OK");
    ok->setDefault(true);
    QPushButton* quit = make_button(ctl_quit, "&QUITTER");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    buttons->addStretch();
    body()->addLayout(buttons);

    setTabOrder(password_, confirmation_);
    setTabOrder(confirmation_, ok);
    setTabOrder(ok, quit);
    password_->setFocus();
}

void PasswordDialog::command(int id) {
    if (id == 1) accept_entry();
    if (id == ctl_quit) done(0);
}

void PasswordDialog::accept_entry() {
    const std::string typed = field_text(password_);
    const std::string confirmed = field_text(confirmation_);
    if (typed.empty() && confirmed.empty()) {
        if (mode_ == password_change) written(this, remove_password());
        // A login with both fields empty also returns 0, which start_up treats as a refused
        // password.
        done(0);
        return;
    }
    if (mode_ == password_change) {
        if (confirmed != typed) {
            Message(owner_of(this), " Erreur dans confirmation ,", tpl_info);
            // A mismatch returns without done, leaving the dialog open with the fields as typed.
            return;
        }
        if (!password_storable(typed)) {
            Message(owner_of(this),
                    " Ce mot de passe ne peut pas être enregistré : \n"
                    " choisir d'autres caractères "_cp,
                    tpl_info);
            return;
        }
        // A failed write keeps the dialog open; after a successful write, password_matches decides
        // the result.
        if (!written(this, store_password(typed))) return;
    }
    done(password_matches(typed) ? 1 : 0);
}

int code_acc(QWidget* owner, int mode) {
    PasswordDialog dialog(owner, mode);
    return dialog.exec();
}

}  // namespace warden
