// The message dialogs of templates 5, 6, 8, 12 and 18 (`Yes_no`), and the About box (template 2).
#pragma once

#include <QTimer>
#include <string_view>

#include "gui/template_dialog.h"

namespace warden {

class MessageDialog final : public TemplateDialog {
    Q_OBJECT
public:
    // The text goes into control 124; a text beginning with the byte 0x01 is a key prompt that
    // closes itself with 1 once a key is on the reader.
    MessageDialog(QWidget* owner, std::string_view text, int templ);

    static bool has_template(int templ);

protected:
    void command(int id) override;

private:
    void poll_key();

    QTimer* key_timer_;
};

class AboutDialog final : public TemplateDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* owner);

protected:
    void command(int id) override;
};

// The text of a message as the window shows it: every line break ("\r\n", "\r", "\n") one line.
QString message_lines(std::string_view text);

}  // namespace warden
