/*
 * Turns warden-cli's command-line words into checked values. split_arguments sorts the words into
 * positionals, a help flag and a map of options with their values. The parse_* functions then read
 * option texts as a 16-bit hexadecimal number, a 32-bit decimal, three header bytes or a
 * collection date. Each one reports a refusal on standard error through refuse and returns false,
 * and callers must ignore the output when that happens.
 */
#include "cli/options.h"

#include <algorithm>
#include <cstdio>

#include "present/dates.h"

namespace warden::cli {

namespace {

// Prints "warden-cli: option text : why", leaving out the text when it is empty. It always returns
// false, so a parser can end with return refuse(...).
bool refuse(const std::string& option, const std::string& text, const char* why) {
    if (text.empty()) {
        std::fprintf(stderr, "warden-cli: %s : %s\n", option.c_str(), why);
    } else {
        std::fprintf(stderr, "warden-cli: %s %s : %s\n", option.c_str(), text.c_str(), why);
    }
    return false;
}

// Gives the value of a hexadecimal digit in either case. Any other character gives -1, which makes
// parse_number fail.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Digits of a base, at most `limit` in value; false on anything else.
bool parse_number(const std::string& text, unsigned base, std::uint64_t limit,
                  std::uint64_t& value) {
    std::string digits = text;
    // Only base 16 accepts a 0x or 0X prefix. A bare "0x" leaves nothing and fails the empty check
    // below.
    if (base == 16 && (digits.starts_with("0x") || digits.starts_with("0X"))) digits.erase(0, 2);
    if (digits.empty()) return false;
    value = 0;
    for (const char c : digits) {
        const int d = base == 16 ? hex_digit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (d < 0) return false;
        value = value * base + static_cast<unsigned>(d);
        // Checking after every digit keeps value at or below limit before the next multiplication,
        // so the uint64 never overflows. For example, "1FFFF" against 0xFFFF stops at its fifth
        // digit, 0x1FFFF.
        if (value > limit) return false;
    }
    return true;
}

}  // namespace

bool split_arguments(int argc, char** argv, int first, const std::vector<std::string>& known,
                     Arguments& out) {
    for (int i = first; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--help" || word == "-h") {
            out.help = true;
        } else if (word.starts_with("--")) {
            if (std::find(known.begin(), known.end(), word) == known.end())
                return refuse(word, "", "option inconnue");
            if (i + 1 >= argc) return refuse(word, "", "valeur manquante");
            // The next word is taken as the value whatever it looks like, even "--x". emplace
            // rejects a second copy of an option, so "--flags 7F --flags 80" is refused.
            if (!out.options.emplace(word, argv[++i]).second)
                return refuse(word, "", "option donnée deux fois");
        } else {
            out.positional.push_back(word);
        }
    }
    return true;
}

bool parse_hex16(const std::string& option, const std::string& text, std::uint16_t& value) {
    std::uint64_t v;
    if (!parse_number(text, 16, 0xFFFF, v))
        return refuse(option, text, "nombre hexadécimal de 0 à FFFF attendu");
    value = static_cast<std::uint16_t>(v);
    return true;
}

bool parse_decimal(const std::string& option, const std::string& text, std::uint32_t& value) {
    std::uint64_t v;
    if (!parse_number(text, 10, 0xFFFFFFFF, v))
        return refuse(option, text, "nombre décimal de 0 à 4294967295 attendu");
    value = static_cast<std::uint32_t>(v);
    return true;
}

bool parse_header(const std::string& text, std::uint8_t (&bytes)[3]) {
    std::size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = text.find(',', from);
        const bool last = i == 2;
        // The first two pieces must end at a comma and the third must not. "9,08" finds no comma
        // at i = 1, and "9,08,0B,1" finds one at i = 2, so both are refused.
        if (last != (comma == std::string::npos))
            return refuse("--header", text, "trois octets hexadécimaux attendus, comme 9,08,0B");
        const std::string piece = text.substr(from, last ? std::string::npos : comma - from);
        std::uint64_t v;
        // An empty piece, as in "9,,0B", fails parse_number. Bytes already stored stay stored
        // after a refusal.
        if (!parse_number(piece, 16, 0xFF, v))
            return refuse("--header", text, "trois octets hexadécimaux attendus, comme 9,08,0B");
        bytes[i] = static_cast<std::uint8_t>(v);
        from = comma + 1;
    }
    return true;
}

bool parse_collection_date(const std::string& text, date_time& collected) {
    // As in the dialog, a date typed without its year takes this year's.
    date_o = read_clock();
    std::string typed = text;
    if (!verif_date(typed)) return refuse("--date", text, "date invalide (JJ/MM/AAAA HH:MM)");
    collected = date_o;
    return true;
}

}  // namespace warden::cli
