/*
 * Builds the modal lock form: six text fields, a group of model radios whose button ids are the
 * model numbers, and an option box with the 80/320 key choice and a read-only family field. The
 * constructor fills it through show_form, either from a blank form or from the current record,
 * depending on parm_ram[2]. Clicking a model goes through on_model, which enables or greys the
 * whole option box. On OK the fields are read back as code page 1252 into a LockForm and handed to
 * store_lock, and only a result of 1 closes the dialog with 1.
 */
#include "gui/lock_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/cp1252.h"
#include "base/parm_ram.h"
#include "gui/qt_operator.h"
#include "gui/qt_text.h"
#include "gui/template_dialog.h"

namespace warden {

namespace {

QRadioButton* make_radio(QWidget* parent, int id, const char* text) {
    auto* radio = new QRadioButton(qt_text(text), parent);
    radio->setObjectName(control_name(id));
    return radio;
}

// Radio identifiers of the models, by model number.
constexpr int model_radio[] = {109, 106, 107, 115};

}  // namespace

LockDialog::LockDialog(QWidget* owner) : CentredDialog(owner) {
    setObjectName(QStringLiteral("dlg_7"));
    setWindowTitle(QStringLiteral("Affectation Serrure"));

    number_ = make_edit(this, 101, 15);
    appellation_ = make_edit(this, 103, 15);
    secteur_ = make_edit(this, 113, 7);
    code_ = make_edit(this, 114, 5);
    date_ = make_edit(this, 102, 19);
    battery_ = make_edit(this, 104, 14);

    auto* fields = new QFormLayout;
    fields->addRow(qt_text("N° Serrure"_cp), number_);
    fields->addRow(qt_text("Appelation"), appellation_);
    fields->addRow(qt_text("Secteur"), secteur_);
    fields->addRow(qt_text("Code"), code_);
    fields->addRow(qt_text("Date"), date_);
    fields->addRow(qt_text("Remplacement Pile"), battery_);

    auto* type = new QGroupBox(qt_text("Type Serrure"), this);
    type->setObjectName(control_name(105));
    auto* type_layout = new QVBoxLayout(type);
    models_ = new QButtonGroup(this);
    const char* names[] = {"Warden", "WDN LX", "Warden2", "WDN LX2"};
    // Both names and model_radio are indexed by model number, so this list only sets the order of
    // the buttons in the box; each model number must lie between 0 and 3 to index them.
    for (int model : {model_warden, model_warden2, model_wdn_lx, model_wdn_lx2}) {
        QRadioButton* radio = make_radio(type, model_radio[model], names[model]);
        // The button id is the model number, which idClicked passes to on_model and checkedId
        // gives back in typed_form.
        models_->addButton(radio, model);
        type_layout->addWidget(radio);
    }
    connect(models_, &QButtonGroup::idClicked, this, [this](int model) { on_model(model); });

    option_ = new QGroupBox(qt_text("Option Warden2"), this);
    option_->setObjectName(control_name(108));
    auto* option_layout = new QVBoxLayout(option_);
    keys80_ = make_radio(option_, 110, "80 clefs");
    keys320_ = make_radio(option_, 111, "320 clefs");
    option_layout->addWidget(keys80_);
    option_layout->addWidget(keys320_);
    family_label_ = new QLabel(qt_text("Famille clef d'accés client"_cp), option_);
    family_label_->setObjectName(control_name(130));
    family_ = make_edit(option_, 112, 2);
    family_->setReadOnly(true);
    family_label_->setBuddy(family_);
    option_layout->addWidget(family_label_);
    option_layout->addWidget(family_);

    auto* groups = new QHBoxLayout;
    groups->addWidget(type);
    groups->addWidget(option_);

    QDialogButtonBox* buttons = ok_sortie_buttons(this, [this] { on_ok(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(groups);
    layout->addWidget(buttons);

    setMinimumWidth(420);
    // Byte 2 of parm_ram equal to 1 opens the current record for change; any other value opens a
    // blank new lock.
    const bool modifying = parm_ram[2] == 1;
    show_form(modifying ? lock_form_of(current_record()) : new_lock_form(), modifying);
}

void LockDialog::show_form(const LockForm& form, bool modifying) {
    number_->setText(qt_text(form.number));
    appellation_->setText(qt_text(form.appellation));
    secteur_->setText(qt_text(form.secteur));
    code_->setText(qt_text(form.code));
    date_->setText(qt_text(form.date));
    battery_->setText(qt_text(form.battery));
    family_->setText(qt_text(form.family));
    // form.model must be one of the four button ids added above, because QButtonGroup::button
    // gives nullptr for any other id.
    models_->button(form.model)->setChecked(true);
    on_model(form.model);
    // Only the models with a key-count option show one checked.
    if (model_has_keys_option(form.model)) (form.keys80 ? keys80_ : keys320_)->setChecked(true);
    // This runs after on_model, which enables the family field for a model with the option, so the
    // field always ends up greyed whatever the model.
    family_->setEnabled(false);
    if (modifying) {
        family_label_->setEnabled(false);
        // Number and model of an existing lock cannot change; its key-count option can.
        number_->setEnabled(false);
        for (QAbstractButton* b : models_->buttons())
            b->setEnabled(false);
    }
}

void LockDialog::on_model(int model) {
    const bool option = model_has_keys_option(model);
    option_->setEnabled(option);
    keys80_->setEnabled(option);
    keys320_->setEnabled(option);
    family_label_->setEnabled(option);
    family_->setEnabled(option);
}

LockForm LockDialog::typed_form() const {
    LockForm form;
    form.number = text_1252(number_->text());
    form.appellation = text_1252(appellation_->text());
    form.secteur = text_1252(secteur_->text());
    form.code = text_1252(code_->text());
    form.date = text_1252(date_->text());
    form.battery = text_1252(battery_->text());
    // checkedId is -1 when no radio is checked, and the form then falls back to model_warden.
    form.model = models_->checkedId() < 0 ? model_warden : models_->checkedId();
    form.keys80 = keys80_->isChecked();
    return form;
}

void LockDialog::on_ok() {
    // Any result other than 1 from store_lock leaves the dialog open with what was typed.
    if (store_lock(owner_of(this), typed_form()) == 1) done(1);
}

// Escape and the window's close button both land here, so every way out other than a stored OK
// makes exec return 0.
void LockDialog::reject() {
    done(0);
}

int Aff_ser(QWidget* owner) {
    LockDialog dialog(owner);
    return dialog.exec();
}

}  // namespace warden
