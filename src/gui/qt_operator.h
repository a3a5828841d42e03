// The operator seam over Qt: messages, key prompts and the progress window as dialogs of the
// program. Installed by main(); window tests install it too.
#pragma once

#include <QPointer>

#include "base/operator.h"
#include "gui/progress_window.h"

class QWidget;

namespace warden {

inline Owner owner_of(QWidget* window) {
    return window;
}

// The window that owns what the core opens: the given owner, else the dialog that is up, else
// the main window.
QWidget* owner_widget(Owner owner);

class QtOperator final : public OperatorSeam {
public:
    QtOperator();  // installs itself
    ~QtOperator() override;
    QtOperator(const QtOperator&) = delete;
    QtOperator& operator=(const QtOperator&) = delete;

    std::int16_t message(Owner owner, std::string_view text, int templ) override;
    void message_box(Owner owner, std::string_view text, std::string_view caption) override;
    void progress_open(Owner owner, int templ) override;
    void progress_text(std::string_view text) override;
    void progress_bar(int steps) override;
    void progress_step() override;
    void progress_close() override;
    void wait_cursor(bool on) override;
    void pump() override;
    // The transfer-date dialog.
    bool ask_date(Owner owner) override;

private:
    QPointer<ProgressWindow> hWnd_m;
};

}  // namespace warden
