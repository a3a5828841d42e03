// Text of the installation is 8-bit Windows code page 1252. The core works on those bytes; the
// windows convert to and from Unicode at their boundary with these functions. Source files are
// UTF-8: a French text of the system is written "... é ..."_cp to get its code page bytes.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace warden {

namespace cp1252 {

// Unicode of the bytes 0x80..0x9F; 0 where the code page defines no character.
inline constexpr std::array<char16_t, 32> high_block = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte of a Unicode character, or '?' when the code page has none. The five bytes that the
// code page leaves undefined stand for themselves.
constexpr char byte_of(char32_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
    for (std::size_t i = 0; i < high_block.size(); ++i)
        if (high_block[i] == u) return static_cast<char>(0x80 + i);
    if (u >= 0x80 && u <= 0x9F && high_block[u - 0x80] == 0) return static_cast<char>(u);
    return '?';
}

// Decodes the UTF-8 sequence at text[i], moving i past it; a malformed sequence gives '?'.
constexpr char32_t next_utf8(std::string_view text, std::size_t& i) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (len == 0) {
        ++i;
        return U'?';
    }
    char32_t u = len == 1 ? b : b & (0x3F >> (len - 1));
    for (std::size_t k = 1; k < len; ++k) {
        if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            i += k;
            return U'?';
        }
        u = (u << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += len;
    return u;
}

template <std::size_t N>
struct Utf8Literal {
    char text[N];
    constexpr Utf8Literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = s[i];
    }
};

// A text converted at compile time, NUL-terminated.
template <std::size_t N>
struct Text {
    char text[N]{};
    std::size_t size = 0;
    constexpr operator std::string_view() const { return {text, size}; }
    constexpr const char* c_str() const { return text; }
};

}  // namespace cp1252

template <cp1252::Utf8Literal s>
consteval auto operator""_cp() {
    cp1252::Text<sizeof(s.text)> out;
    const std::string_view in(s.text, sizeof(s.text) - 1);
    for (std::size_t i = 0; i < in.size();)
        out.text[out.size++] = cp1252::byte_of(cp1252::next_utf8(in, i));
    return out;
}

// Upper case as the code page defines it: é becomes É, ÿ becomes Ÿ, œ becomes Œ.
char upper_1252(char c);
std::string upper_1252(std::string_view text);

// Case-insensitive comparison of two texts under that upper case, byte values ordering.
int compare_nocase_1252(std::string_view a, std::string_view b);

std::string utf8_from_1252(std::string_view text);
// Characters that the code page cannot hold become '?'.
std::string cp1252_from_utf8(std::string_view text);

}  // namespace warden
