// The seam through which the core reaches the operator: messages and questions, key prompts, the
// progress-and-cancel window with its message pump, plain message boxes and the collection-date
// dialog. The program installs the Qt implementation at start-up; tests install a scripted one.
// Texts cross the seam as code page 1252 bytes; the implementation converts them for display.
#pragma once

#include <cstdint>
#include <string_view>

namespace warden {

// A window of the program, opaque to the core: the owner of a message or of a progress window.
using Owner = void*;

// Message templates, by their resource numbers.
inline constexpr int tpl_erase_confirm = 5;     // "&OK", "&Sortie"; "&Sortie" is the default
inline constexpr int tpl_load_confirm = 6;      // "&OK", "&Sortie"; "&OK" is the default
inline constexpr int tpl_info = 8;              // "&OK"
inline constexpr int tpl_import = 12;           // "&OK", "&Sortie" without the picture button
inline constexpr int tpl_key_prompt = 18;       // "&Annuler"; also the progress-and-cancel window
inline constexpr int tpl_progress_plain = 124;  // progress window without a cancel button

// A message text beginning with this byte is a key prompt that closes by itself with 1 as soon
// as a key is placed on the reader.
inline constexpr char key_prompt_mark = '\x01';

class OperatorSeam {
public:
    virtual ~OperatorSeam() = default;

    // Modal message of template 5, 6, 8, 12 or 18: 1 for "&OK" or a key prompt that closed
    // itself, 0 for the second button, -1 when the dialog could not be shown.
    virtual std::int16_t message(Owner owner, std::string_view text, int templ) = 0;
    // The platform's plain message box with an OK button and a caption.
    virtual void message_box(Owner owner, std::string_view text, std::string_view caption) = 0;

    // The modeless progress window: template 18 (with "&Annuler") or 124 (without).
    virtual void progress_open(Owner owner, int templ) = 0;
    virtual void progress_text(std::string_view text) = 0;
    virtual void progress_bar(int steps) = 0;
    virtual void progress_step() = 0;
    virtual void progress_close() = 0;
    virtual void wait_cursor(bool on) = 0;
    // Lets pending window events through; a press on the progress window's button sets fAbort.
    virtual void pump() = 0;

    // The collection-date dialog (template 3): true when the operator confirmed a valid date,
    // which is then in date_o.
    virtual bool ask_date(Owner owner) = 0;
};

// Used until an implementation is installed, and the base of seams that show no window: nothing
// can be shown, so nothing is confirmed.
class SilentOperator : public OperatorSeam {
public:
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

// Installs the implementation used from now on; nullptr restores the silent default, which
// answers every message with -1 and every date question with false.
void install_operator(OperatorSeam* seam);
OperatorSeam& operator_seam();

// 0 while a long operation may go on; 1 once the operator pressed the progress window's button.
extern std::int32_t fAbort;

std::int16_t Message(Owner owner, std::string_view text, int templ);

// Asked by a key prompt every 250 ms: true when a key answers a reset on the link com_init
// found; false when no link is open. Defined by the key link.
bool key_placed();

// The progress-and-cancel protocol. progress_open clears fAbort.
void progress_open(Owner owner, int templ);
void progress_text(std::string_view text);
void InitBarScroll(int steps);
void progress_step();
void progress_close();
void wait_cursor(bool on);
// The pump: lets pending events through while the operation has not been cancelled.
void AbortProc();

}  // namespace warden
