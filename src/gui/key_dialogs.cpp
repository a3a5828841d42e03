/*
 * Builds the key dialogs on CentredDialog. The identity dialog reads identify_key once, when it is
 * built, and shows its fields as selectable labels. The bank dialog lists the lines history_banks
 * reports and ends with the bank number of the chosen line. The Affectation dialog converts a
 * person's fields to CP1252, passes them to register_person and closes according to how that
 * ended. The free functions run each dialog modally and return its end value.
 */
#include "gui/key_dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/cp1252.h"
#include "gui/list_fonts.h"
#include "gui/qt_operator.h"
#include "gui/qt_text.h"
#include "gui/template_dialog.h"
#include "keylink/com_port.h"
#include "keylink/key_memory.h"
#include "transfer/key_info.h"

namespace warden {

namespace {

// The label's object name comes from its control id; its text can be selected with the mouse but
// not edited.
QLabel* make_static(QWidget* parent, int id, const std::string& text) {
    auto* label = new QLabel(qt_text(text), parent);
    label->setObjectName(control_name(id));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A small dialog that only shows: the identification of a key.
class IdentityDialog final : public CentredDialog {
public:
    explicit IdentityDialog(QWidget* owner) : CentredDialog(owner) {
        setObjectName(QStringLiteral("dlg_19"));
        setWindowTitle(QStringLiteral("Identification"));
        const KeyIdentity id = identify_key();
        auto* fields = new QFormLayout;
        fields->addRow(qt_text("N° Clef :"_cp), make_static(this, 120, id.serial));
        fields->addRow(qt_text("Famille :"), make_static(this, 121, id.family));
        fields->addRow(qt_text("Type :"), make_static(this, 122, id.type));
        auto* buttons = new QDialogButtonBox(this);
        QPushButton* ok = add_button(buttons, 1, "&OK", QDialogButtonBox::AcceptRole);
        ok->setDefault(true);
        // OK ends the dialog with 1, a value identite does not use.
        connect(ok, &QPushButton::clicked, this, [this] { done(1); });
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(fields);
        layout->addWidget(make_static(this, 123, id.affectation));
        layout->addWidget(make_static(this, 124, id.etat));
        layout->addWidget(buttons);
        setMinimumWidth(340);
    }
};

class BankDialog final : public CentredDialog {
public:
    BankDialog(QWidget* owner, std::vector<BankLine> banks)
        : CentredDialog(owner), banks_(std::move(banks)) {
        setObjectName(QStringLiteral("dlg_16"));
        setWindowTitle(QStringLiteral("Selection banque"));
        list_ = new QListWidget(this);
        list_->setObjectName(control_name(101));
        if (hnewsfont) list_->setFont(*hnewsfont);  // lock numbers are right-aligned in columns
        for (const BankLine& line : banks_)
            list_->addItem(qt_text(line.text));
        auto* buttons = new QDialogButtonBox(this);
        QPushButton* ok = add_button(buttons, 1, "&OK", QDialogButtonBox::AcceptRole);
        ok->setDefault(true);
        QPushButton* sortir = add_button(buttons, 2, "&SORTIR", QDialogButtonBox::RejectRole);
        // OK ends with the bank number of the chosen line, or -1 when none is selected, so exec()
        // returns the bank directly.
        connect(ok, &QPushButton::clicked, this, [this] { done(chosen_bank()); });
        connect(sortir, &QPushButton::clicked, this, [this] { reject(); });
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(list_);
        layout->addWidget(buttons);
        setMinimumWidth(340);
    }

    // Escape, the window's close and "&SORTIR" all end with -1, the same value as OK with nothing
    // selected, so callers see a single value for leaving.
    void reject() override { done(-1); }

private:
    // Without a chosen line there is nothing to read.
    int chosen_bank() const {
        const int row = list_->currentRow();
        // A current row that is not selected counts as no choice; row indexes banks_ because the
        // list was filled from banks_ in the same order.
        return row < 0 || !list_->currentItem()->isSelected() ? -1 : banks_[row].bank;
    }

    std::vector<BankLine> banks_;
    QListWidget* list_;
};

}  // namespace

AffectDialog::AffectDialog(QWidget* owner) : CentredDialog(owner) {
    setObjectName(QStringLiteral("dlg_4"));
    setWindowTitle(QStringLiteral("Affectation"));
    name_ = make_edit(this, 101, 15);
    matricule_ = make_edit(this, 113, 7);
    groupe_ = make_edit(this, 114, 7);
    date_ = make_edit(this, 102, 19);
    // The date field opens with affect_today's text and can be edited before registering.
    date_->setText(qt_text(affect_today()));

    auto* fields = new QFormLayout;
    fields->addRow(qt_text("Nom  et Prenom"), name_);
    fields->addRow(qt_text("Matricule"), matricule_);
    fields->addRow(qt_text("Groupe"), groupe_);
    fields->addRow(qt_text("Date"), date_);

    buttons_ = new QDialogButtonBox(this);
    QPushButton* pair = add_button(buttons_, 1, "&Paire de clefs", QDialogButtonBox::ActionRole);
    pair->setDefault(true);
    QPushButton* single = add_button(buttons_, 103, "&Cef Unique", QDialogButtonBox::ActionRole);
    QPushButton* sortie = add_button(buttons_, 2, "&Sortie", QDialogButtonBox::RejectRole);
    connect(pair, &QPushButton::clicked, this, [this] { on_register(Keys::pair); });
    connect(single, &QPushButton::clicked, this, [this] { on_register(Keys::single); });
    connect(sortie, &QPushButton::clicked, this, [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons_);
    setMinimumWidth(400);
}

void AffectDialog::on_register(Keys keys) {
    // The four fields are converted to CP1252 before register_person sees them.
    PersonForm form{text_1252(name_->text()), text_1252(matricule_->text()),
                    text_1252(groupe_->text()), text_1252(date_->text())};
    // Nothing here may be pressed again, nor the dialog left, while the keys are being read.
    busy_ = true;
    buttons_->setEnabled(false);
    // Two ends close the dialog: saved closes it with 1 and left closes it with 0. Any other value
    // leaves the dialog open, with the same fields, for another try.
    const Affected end = register_person(owner_of(this), form, keys);
    buttons_->setEnabled(true);
    busy_ = false;
    if (end == Affected::saved) done(1);
    if (end == Affected::left) done(0);
}

void AffectDialog::reject() {
    // Escape and the close button are ignored while busy_ is set, so the dialog is not ended while
    // on_register is inside register_person.
    if (!busy_) done(0);
}

int Affect(QWidget* owner) {
    AffectDialog dialog(owner);
    // The dialog's done value is returned: 1 after a save, 0 after leaving or cancelling.
    return dialog.exec();
}

void identite(QWidget* owner) {
    IdentityDialog dialog(owner);
    dialog.exec();
}

void identify_presented_key(QWidget* owner) {
    // A zero from com_init means there is no link, and a -1 from lec_ident means no key was read;
    // in either case the identity dialog is not shown.
    if (com_init(owner_of(owner), 1) == 0) return;
    if (lec_ident(owner_of(owner)) == -1) return;
    identite(owner);
}

int select_bank(QWidget* owner) {
    std::vector<BankLine> banks = history_banks();
    // With no bank holding data the bank dialog is never opened.
    if (banks.empty()) {
        Message(owner_of(owner), " Pas de donnée disponible sur clef Historique "_cp, tpl_info);
        return -1;
    }
    BankDialog dialog(owner, std::move(banks));
    // The bank dialog's done value is the result: a bank number or -1.
    return dialog.exec();
}

}  // namespace warden
