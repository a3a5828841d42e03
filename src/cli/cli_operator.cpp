#include "cli/cli_operator.h"

#include <cstdio>
#include <string>

#include "base/cp1252.h"

namespace warden::cli {

namespace {

void print_message(std::string_view text) {
    // A key prompt's mark is for the window that closes by itself, not for the text.
    if (text.starts_with(key_prompt_mark)) text.remove_prefix(1);
    std::string shown = utf8_from_1252(text);
    for (char& c : shown)
        if (c == '\r') c = ' ';
    std::fprintf(stderr, "warden-cli: %s\n", shown.c_str());
}

}  // namespace

std::int16_t CliOperator::message(Owner, std::string_view text, int templ) {
    print_message(text);
    // Information has one button; a question gets its second one, "&Sortie".
    return templ == tpl_info ? 1 : 0;
}

void CliOperator::message_box(Owner, std::string_view text, std::string_view) {
    print_message(text);
}

}  // namespace warden::cli
