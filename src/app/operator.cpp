/*
 * Routes the program's messages and progress display to an installed OperatorSeam, falling back to
 * one that shows nothing and confirms nothing. fAbort is shared state: progress_open clears it,
 * and AbortProc pumps the interface only while it is 0.
 */
#include "app/operator.h"

namespace warden {

std::int32_t fAbort = 0;

namespace {

// Used until an implementation is installed: nothing can be shown, so nothing is confirmed.
class SilentOperator final : public OperatorSeam {
public:
    // Returning -1 means no answer was chosen.
    std::int16_t message(Owner, std::string_view, int) override { return -1; }
    void message_box(Owner, std::string_view, std::string_view) override {}
    void progress_open(Owner, int) override {}
    void progress_text(std::string_view) override {}
    void progress_bar(int) override {}
    void progress_step() override {}
    void progress_close() override {}
    void wait_cursor(bool) override {}
    void pump() override {}
    bool ask_date(Owner) override { return false; }
};

SilentOperator silent;
OperatorSeam* installed = &silent;

}  // namespace

void install_operator(OperatorSeam* seam) {
    // Passing nullptr restores the silent operator, so `installed` is never null.
    installed = seam ? seam : &silent;
}

OperatorSeam& operator_seam() {
    return *installed;
}

std::int16_t Message(Owner owner, std::string_view text, int templ) {
    return installed->message(owner, text, templ);
}

void progress_open(Owner owner, int templ) {
    // Clearing fAbort here lets a new progress run pump events again.
    fAbort = 0;
    installed->progress_open(owner, templ);
}

void progress_text(std::string_view text) {
    installed->progress_text(text);
}
void InitBarScroll(int steps) {
    installed->progress_bar(steps);
}
void progress_step() {
    installed->progress_step();
}
void progress_close() {
    installed->progress_close();
}
void wait_cursor(bool on) {
    installed->wait_cursor(on);
}

void AbortProc() {
    if (fAbort == 0) installed->pump();
}

}  // namespace warden
