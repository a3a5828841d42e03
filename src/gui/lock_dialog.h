// The lock dialog "Affectation Serrure": a new lock (parm_ram byte 2 = 0) or the lock of
// parm_ram bytes 3-4 (byte 2 = 1), checked and saved on "&OK".
#pragma once

#include "gui/centred_dialog.h"
#include "present/lock_form.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace warden {

class LockDialog final : public CentredDialog {
    Q_OBJECT
public:
    explicit LockDialog(QWidget* owner);

    void reject() override;

private:
    void show_form(const LockForm& form, bool modifying);
    LockForm typed_form() const;
    void on_model(int model);
    void on_ok();

    QLineEdit* number_;
    QLineEdit* appellation_;
    QLineEdit* secteur_;
    QLineEdit* code_;
    QLineEdit* date_;
    QLineEdit* battery_;
    QButtonGroup* models_;
    QGroupBox* option_;
    QRadioButton* keys80_;
    QRadioButton* keys320_;
    QLabel* family_label_;
    QLineEdit* family_;
};

// Runs the lock dialog modally: 1 when the lock was stored and the database saved, 0 otherwise.
int Aff_ser(QWidget* owner);

}  // namespace warden
