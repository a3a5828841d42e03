/*
 * Forwards the core's operator calls to whichever seam is installed, starting with a silent one,
 * and keeps the cancel flag that the progress window sets.
 */
#include "base/operator.h"

namespace warden {

std::int32_t fAbort = 0;

namespace {

SilentOperator silent;
OperatorSeam* installed = &silent;

}  // namespace

void install_operator(OperatorSeam* seam) {
    // A null argument falls back to the silent seam, so installed is never null and every
    // forwarder can dereference it.
    installed = seam ? seam : &silent;
}

OperatorSeam& operator_seam() {
    return *installed;
}

std::int16_t Message(Owner owner, std::string_view text, int templ) {
    return installed->message(owner, text, templ);
}

void progress_open(Owner owner, int templ) {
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
