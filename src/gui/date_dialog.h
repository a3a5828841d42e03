// The transfer-date dialog: the date and time at which a history was collected, today's by
// default. A confirmed date is left in date_o for the owner to copy into date_h.
#pragma once

#include "gui/centred_dialog.h"

class QLineEdit;

namespace warden {

class DateDialog final : public CentredDialog {
    Q_OBJECT
public:
    explicit DateDialog(QWidget* owner);

    void reject() override;

private:
    void on_ok();

    QLineEdit* date_;
};

// Runs the dialog modally: true when a valid date was confirmed (then in date_o); false after
// "&Sortie", date_o then meaning nothing.
bool Date(QWidget* owner);

}  // namespace warden
