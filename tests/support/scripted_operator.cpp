/*
 * Implements the scripted operator: each call records what it was told, and message settles its
 * answer in steps. The default answer is 0 for a key prompt and 1 otherwise. The next scripted
 * answer replaces it, and a non-negative on_message result replaces that. A key prompt with a key
 * placed then ends with 1.
 */
#include "scripted_operator.h"

namespace warden::test {

std::int16_t ScriptedOperator::message(Owner, std::string_view text, int templ) {
    messages.push_back({std::string(text), templ});
    // A key prompt is recognised only by its first character.
    const bool key_prompt = !text.empty() && text.front() == key_prompt_mark;
    std::int16_t answer = key_prompt ? 0 : 1;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    if (on_message) {
        const int acted = on_message(messages.back());
        // A negative result keeps the scripted or default answer.
        if (acted >= 0) answer = static_cast<std::int16_t>(acted);
    }
    // The prompt's poll finds the key and closes it.
    if (key_prompt && key_placed()) answer = 1;
    return answer;
}

void ScriptedOperator::message_box(Owner, std::string_view text, std::string_view caption) {
    boxes.push_back(std::string(caption) + "|" + std::string(text));
}

void ScriptedOperator::progress_open(Owner, int templ) {
    progress.push_back("open " + std::to_string(templ));
}

void ScriptedOperator::progress_text(std::string_view text) {
    progress.push_back("text " + std::string(text));
}

void ScriptedOperator::progress_bar(int count) {
    progress.push_back("bar " + std::to_string(count));
}

void ScriptedOperator::pump() {
    ++pumps;
    if (on_pump) on_pump();
    // Once pumps reaches cancel_at_pump, fAbort is set on that call and every later one.
    if (cancel_at_pump != 0 && pumps >= cancel_at_pump) fAbort = 1;
}

std::vector<std::string> ScriptedOperator::texts() const {
    std::vector<std::string> out;
    for (const auto& m : messages)
        out.push_back(m.text);
    return out;
}

}  // namespace warden::test
