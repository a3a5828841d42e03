// Little-endian fields and bounded text fields inside byte records.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace warden {

inline std::uint16_t get_u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t get_u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void put_u16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void put_u32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The text of a fixed-width field: up to its first NUL, and never beyond its width.
inline std::string_view field_text(const std::uint8_t* p, std::size_t width) {
    const char* s = reinterpret_cast<const char*>(p);
    const void* nul = std::memchr(s, 0, width);
    return {s, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - s) : width};
}

// Stores at most width - 1 bytes of text, then zeros up to the width.
inline void put_field_text(std::uint8_t* p, std::size_t width, std::string_view text) {
    const std::size_t n = std::min(text.size(), width - 1);
    std::memcpy(p, text.data(), n);
    std::memset(p + n, 0, width - n);
}

}  // namespace warden
