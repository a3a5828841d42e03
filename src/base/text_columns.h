// The pieces every line is made of: texts aligned in a fixed width, zero-padded decimal numbers
// and upper-case hexadecimal bytes, appended to a line of code page 1252 bytes. A text longer
// than its width is kept whole, never cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace warden {

// " %16s"-style: blanks on the left up to the width, then the text.
inline void append_right(std::string& line, std::string_view text, std::size_t width) {
    if (text.size() < width) line.append(width - text.size(), ' ');
    line.append(text);
}

// "%-16s"-style: the text, then blanks up to the width.
inline void append_left(std::string& line, std::string_view text, std::size_t width) {
    line.append(text);
    if (text.size() < width) line.append(width - text.size(), ' ');
}

// "%0Nu"-style: the unsigned value in decimal, zero-padded to at least `digits` digits.
inline void append_decimal(std::string& line, std::uint32_t value, std::size_t digits) {
    char buf[10];
    std::size_t n = 0;
    do {
        buf[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    if (n < digits) line.append(digits - n, '0');
    while (n)
        line.push_back(buf[--n]);
}

// "%Nu"-style: the unsigned value in decimal, right-aligned with blanks in `width` columns.
inline void append_decimal_right(std::string& line, std::uint32_t value, std::size_t width) {
    std::string digits;
    append_decimal(digits, value, 1);
    append_right(line, digits, width);
}

// "%02X": one byte in two upper-case hexadecimal digits.
inline void append_hex(std::string& line, std::uint8_t byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    line.push_back(digits[byte >> 4]);
    line.push_back(digits[byte & 0x0F]);
}

// A column stop: the length of the line so far. Lines here stay far below 256 characters.
inline void set_stop(std::uint8_t* stops, std::size_t index, const std::string& line) {
    if (stops) stops[index] = static_cast<std::uint8_t>(line.size());
}

}  // namespace warden
