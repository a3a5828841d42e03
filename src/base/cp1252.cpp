/*
 * Converts between code page 1252 bytes and UTF-8, and defines upper case and case-free comparison
 * on those bytes. utf8_from_1252 maps each byte through unicode_of and encodes it in 1 to 3 bytes.
 * Three bytes always suffice because every code point in the table is below U+10000.
 * cp1252_from_utf8 decodes with next_utf8 and maps back with byte_of, which gives '?' for
 * characters the code page lacks.
 */
#include "base/cp1252.h"

namespace warden {

namespace {

char32_t unicode_of(unsigned char c) {
    if (c >= 0x80 && c <= 0x9F) {
        const char16_t u = cp1252::high_block[c - 0x80];
        return u ? u : c;  // undefined bytes pass through as C1 controls
    }
    return c;
}

void append_utf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        // For example, € (U+20AC) becomes 0xE2 0x82 0xAC.
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

}  // namespace

char upper_1252(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - 0x20);
    // Latin-1 lower case sits 0x20 above upper case. 0xF7 (÷) is skipped, and 0xDF is outside the
    // range, so it stays unchanged.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 0x20);
    switch (b) {
        case 0x9A:
            return '\x8A';  // š
        case 0x9C:
            return '\x8C';  // œ
        case 0x9E:
            return '\x8E';  // ž
        case 0xFF:
            return '\x9F';  // ÿ
        default:
            return c;
    }
}

std::string upper_1252(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = upper_1252(c);
    return out;
}

int compare_nocase_1252(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(upper_1252(a[i]));
        const auto cb = static_cast<unsigned char>(upper_1252(b[i]));
        // Upper-cased bytes are compared as unsigned, so accented letters sort after all ASCII
        // letters.
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    // When one text is a prefix of the other, the shorter one sorts first.
    return a.size() < b.size() ? -1 : 1;
}

std::string utf8_from_1252(std::string_view text) {
    std::string out;
    // The reserve is only a guess; a byte from the 0x80..0x9F block can take three UTF-8 bytes.
    out.reserve(text.size() * 2);
    for (char c : text)
        append_utf8(out, unicode_of(static_cast<unsigned char>(c)));
    return out;
}

std::string cp1252_from_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        out += cp1252::byte_of(cp1252::next_utf8(text, i));
    return out;
}

}  // namespace warden
