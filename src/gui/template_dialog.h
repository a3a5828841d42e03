// The dialogs made from the program's numbered templates: no title bar, a framed grey body,
// controls named after their identifiers, placed as every dialog (centred_dialog.h). A button press
// reaches command() with the button's identifier; Escape is command 2, as in every dialog of
// the program.
#pragma once

#include <QDialogButtonBox>
#include <QString>
#include <functional>
#include <string_view>

#include "gui/centred_dialog.h"

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace warden {

// The object name of control `id`: "ctl_<id>".
QString control_name(int id);

// A line edit named after control `id`, taking at most `max_length` characters.
QLineEdit* make_edit(QWidget* parent, int id, int max_length);

// A button of a form's button row, named after control `id`, with code page 1252 text. Only the
// button made the default answers Enter.
QPushButton* add_button(QDialogButtonBox* box, int id, std::string_view text,
                        QDialogButtonBox::ButtonRole role);

// The "&OK" (1, the default) and "&Sortie" (2) row of a form: "&OK" calls `on_ok`, "&Sortie"
// rejects the dialog.
QDialogButtonBox* ok_sortie_buttons(QDialog* dialog, std::function<void()> on_ok);

class TemplateDialog : public CentredDialog {
    Q_OBJECT
public:
    TemplateDialog(QWidget* owner, int templ);

    int templ() const { return templ_; }

    // Escape and the window's close: command 2.
    void reject() override;

protected:
    // The body that the template's controls go into.
    QVBoxLayout* body() const { return body_; }
    // A push button with that identifier and code page 1252 text, reporting to command().
    QPushButton* make_button(int id, std::string_view text);
    virtual void command(int id) = 0;

private:
    int templ_;
    QVBoxLayout* body_;
};

}  // namespace warden
