// A stand-in for the operator: records every message and answers from a script.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/operator.h"

namespace warden::test {

struct ShownMessage {
    std::string text;  // code page 1252 bytes, as the core passed them
    int templ;
};

class ScriptedOperator : public OperatorSeam {
public:
    ScriptedOperator() { install_operator(this); }
    ~ScriptedOperator() override { install_operator(nullptr); }

    // Answers for the next messages, in order; once used up, every message answers 1, except a
    // key prompt, which the operator then cancels (0). Whatever the answer, a key prompt closes
    // with 1 when a key is on the link once the message was handled (key_placed), as the
    // dialog's poll would.
    std::deque<std::int16_t> answers;
    // Called for each message before it answers: lets a test act while a prompt is up (place a
    // key, for instance). A non-negative result replaces the scripted answer.
    std::function<int(const ShownMessage&)> on_message;
    // Called at each pump call, before the cancel below: lets a test act while an operation
    // waits (present a key at a lock, for instance).
    std::function<void()> on_pump;
    // fAbort is set at the pump call of this number (1 = the first call); 0 never.
    int cancel_at_pump = 0;
    // Answer of the date dialog.
    bool date_confirmed = true;

    std::vector<ShownMessage> messages;
    std::vector<std::string> boxes;     // "caption|text" of the plain message boxes
    std::vector<std::string> progress;  // what the progress window was told, one event a line
    int pumps = 0;
    int steps = 0;

    std::int16_t message(Owner, std::string_view text, int templ) override;
    void message_box(Owner, std::string_view text, std::string_view caption) override;
    void progress_open(Owner, int templ) override;
    void progress_text(std::string_view text) override;
    void progress_bar(int steps) override;
    void progress_step() override { ++steps; }
    void progress_close() override { progress.push_back("close"); }
    void wait_cursor(bool) override {}
    void pump() override;
    bool ask_date(Owner) override { return date_confirmed; }

    // The texts shown, in order.
    std::vector<std::string> texts() const;
};

}  // namespace warden::test
