/*
 * Asks for the transfer date and time, prefilled from read_clock() into date_o. OK passes the text
 * to verif_date and closes with 1 only when it is valid. Date runs the dialog modally and tests
 * that result.
 */
#include "gui/date_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <string>

#include "base/cp1252.h"
#include "base/operator.h"
#include "gui/qt_operator.h"
#include "gui/qt_text.h"
#include "gui/template_dialog.h"
#include "present/dates.h"

namespace warden {

DateDialog::DateDialog(QWidget* owner) : CentredDialog(owner) {
    setObjectName(QStringLiteral("dlg_3"));
    setWindowTitle(QStringLiteral("Date"));
    date_o = read_clock();
    char text[40];
    std::snprintf(text, sizeof text, "%2d/%2d/%2d \xE0 %2d %2d", date_o.day, date_o.month,
                  static_cast<int>(date_o.year), date_o.hour, date_o.minute);

    auto* prompt = new QLabel(qt_text("Entrer Heure de transfer sur Clef"), this);
    auto* fields = new QLabel(qt_text("Date  Heures  Minutes"), this);
    date_ = make_edit(this, 101, 19);
    date_->setText(qt_text(text));
    fields->setBuddy(date_);

    QDialogButtonBox* buttons = ok_sortie_buttons(this, [this] { on_ok(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(fields);
    layout->addWidget(date_);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

void DateDialog::on_ok() {
    // Only the first 19 characters are checked.
    std::string text = text_1252(date_->text()).substr(0, 19);
    if (verif_date(text)) {
        // 1 is the result Date tests for; an invalid date shows a message and keeps the dialog
        // open.
        done(1);
        return;
    }
    operator_seam().message_box(owner_of(this), "   Date Saisie Invalide    ", " Date ");
}

// Any dismissal other than a valid OK ends with 0, so Date returns false.
void DateDialog::reject() {
    done(0);
}

bool Date(QWidget* owner) {
    DateDialog dialog(owner);
    return dialog.exec() == 1;
}

}  // namespace warden
