// The password dialog (template 1, `code_acc`): mode 0 asks for the password at start-up, mode 1
// sets a new one or removes it from the "Mots de passe" command.
#pragma once

#include "gui/template_dialog.h"

class QLineEdit;

namespace warden {

inline constexpr int password_login = 0;
inline constexpr int password_change = 1;

class PasswordDialog final : public TemplateDialog {
    Q_OBJECT
public:
    PasswordDialog(QWidget* owner, int mode);

protected:
    void command(int id) override;

private:
    void accept_entry();

    int mode_;
    QLineEdit* password_;
    QLineEdit* confirmation_;
};

// Runs the dialog; 1 when the typed password equals mot_passe, otherwise 0.
int code_acc(QWidget* owner, int mode);

}  // namespace warden
