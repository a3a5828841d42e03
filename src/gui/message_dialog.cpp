/*
 * Builds message boxes from a small table of templates, each giving up to two buttons, a default
 * button and whether an information icon shows beside the centred text. A button's id decides the
 * result: id 1 closes with 1 and id 2 with 0, so Sortie and Annuler act alike. A text that begins
 * with the key-prompt mark also starts a timer that polls the reader and closes with 1 once a key
 * is placed. AboutDialog uses the same TemplateDialog base to show the program name with one OK
 * button.
 */
#include "gui/message_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <array>

#include "base/operator.h"
#include "gui/qt_text.h"
#include "res/string_table.h"

namespace warden {

namespace {

constexpr int ctl_text = 124;
constexpr int ctl_picture = 903;
constexpr int key_poll_ms = 250;

struct ButtonDef {
    int id;
    std::string_view text;
};

struct MessageTemplate {
    int templ;
    std::array<ButtonDef, 2> buttons;  // id 0: no button
    int default_id;                    // 0: none
    bool picture;
};

constexpr ButtonDef ok{1, "&OK"};
constexpr ButtonDef sortie{2, "&Sortie"};
constexpr ButtonDef annuler{2, "&Annuler"};
constexpr ButtonDef none{0, ""};

// The erase confirmation makes Sortie the default button, and the key prompt has no default
// button.
constexpr std::array message_templates{
    MessageTemplate{tpl_erase_confirm, {ok, sortie}, 2, true},
    MessageTemplate{tpl_load_confirm, {ok, sortie}, 1, true},
    MessageTemplate{tpl_info, {ok, none}, 1, true},
    MessageTemplate{tpl_import, {ok, sortie}, 1, false},
    MessageTemplate{tpl_key_prompt, {annuler, none}, 0, false},
};

const MessageTemplate* find_template(int templ) {
    for (const MessageTemplate& t : message_templates)
        if (t.templ == templ) return &t;
    return nullptr;
}

// The picture button of the dialog look: it shows an icon and does nothing.
QLabel* make_picture(QWidget* parent) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(control_name(ctl_picture));
    const int size = parent->style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    picture->setPixmap(
        parent->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(size, size));
    return picture;
}

QLabel* make_text(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(control_name(ctl_text));
    // Plain text keeps markup-like characters in a message from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

QString message_lines(std::string_view text) {
    QString lines = qt_text(text);
    // CRLF pairs are turned first so that each gives one line break; turning lone \r first would
    // make each \r\n two breaks. For example, "a\r\nb\rc" becomes "a\nb\nc".
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

bool MessageDialog::has_template(int templ) {
    return find_template(templ) != nullptr;
}

MessageDialog::MessageDialog(QWidget* owner, std::string_view text, int templ)
    : TemplateDialog(owner, templ), key_timer_(new QTimer(this)) {
    // The template must exist, since the result of find_template is dereferenced here;
    // has_template lets a caller check first.
    const MessageTemplate& t = *find_template(templ);
    const bool prompt = !text.empty() && text.front() == key_prompt_mark;
    if (prompt) text.remove_prefix(1);

    auto* row = new QHBoxLayout;
    if (t.picture) row->addWidget(make_picture(this));
    row->addWidget(make_text(this, message_lines(text)), 1);
    body()->addLayout(row);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const ButtonDef& def : t.buttons) {
        if (def.id == 0) continue;
        QPushButton* button = make_button(def.id, def.text);
        buttons->addWidget(button);
        // The default button also takes focus, so Enter and Space act on it from the start.
        if (def.id == t.default_id) {
            button->setDefault(true);
            button->setFocus();
        }
    }
    buttons->addStretch();
    body()->addLayout(buttons);

    if (prompt) {
        key_timer_->setObjectName(QStringLiteral("key_poll"));
        key_timer_->setInterval(key_poll_ms);
        connect(key_timer_, &QTimer::timeout, this, &MessageDialog::poll_key);
        key_timer_->start();
    }
}

void MessageDialog::command(int id) {
    if (id == 1) done(1);
    if (id == 2) done(0);
}

void MessageDialog::poll_key() {
    if (!key_placed()) return;
    // The timer is stopped before done so that no further tick can fire while the dialog closes.
    key_timer_->stop();
    done(1);
}

AboutDialog::AboutDialog(QWidget* owner) : TemplateDialog(owner, 2) {
    auto* name = new QLabel(qt_text(load_string(ids_setup_data)), this);
    QFont large = name->font();
    large.setPointSizeF(large.pointSizeF() * 2);
    large.setBold(true);
    name->setFont(large);
    name->setAlignment(Qt::AlignCenter);
    body()->addWidget(name);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* button = make_button(1, "&OK");
    button->setDefault(true);
    buttons->addWidget(button);
    buttons->addStretch();
    body()->addLayout(buttons);
}

void AboutDialog::command(int id) {
    if (id == 1) done(1);
}

}  // namespace warden
