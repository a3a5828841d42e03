// The dialogs around a key on the reader: registering a person with their keys ("Affectation"),
// showing who and what a key is, and choosing the bank of a history key to read.
#pragma once

#include "gui/centred_dialog.h"
#include "transfer/affect.h"

class QDialogButtonBox;
class QLineEdit;
class QListWidget;

namespace warden {

class AffectDialog final : public CentredDialog {
    Q_OBJECT
public:
    explicit AffectDialog(QWidget* owner);

    void reject() override;

private:
    void on_register(Keys keys);

    QLineEdit* name_;
    QLineEdit* matricule_;
    QLineEdit* groupe_;
    QLineEdit* date_;
    QDialogButtonBox* buttons_;
    bool busy_ = false;
};

// Registers a new person: 1 when the person was appended and the database saved, 0 otherwise.
int Affect(QWidget* owner);

// Shows the key that lec_ident has just read.
void identite(QWidget* owner);

// "Clef / Identification": finds the link to the keys, reads the key on the reader and shows it;
// nothing more when there is no link or no key (their own messages have been shown).
void identify_presented_key(QWidget* owner);

// The bank of the history key on the reader to read, 0..3; -1 when no bank holds data (after a
// message) or the operator leaves.
int select_bank(QWidget* owner);

}  // namespace warden
