// The identity of the key on the link, and the kind of a family 0x09 key.
#include <algorithm>
#include <array>

#include "keylink/crc8.h"
#include "keylink/key_memory.h"
#include "keylink/link.h"

namespace warden {

namespace {

constexpr std::uint8_t read_rom = 0x33;
constexpr std::uint8_t family_kind_key = 0x09;
constexpr int kind_offset = 6;
constexpr std::uint8_t kind_code_base = 112;

// Reads the ROM into code_clef; false when it does not check. Its CRC is checked whatever the
// link, and an identity of zeros (a line held low) is no key at all.
bool read_identity() {
    std::array<std::uint8_t, 9> cmd;
    cmd.fill(0xFF);
    cmd[0] = read_rom;
    touchblock(cmd);
    const std::span<const std::uint8_t> rom(cmd.data() + 1, 8);
    code_clef[0] = rom[0];
    std::copy_n(rom.begin() + 1, 6, code_clef + 2);
    code_clef[1] = rom[7];
    crc_in = 0;
    for (const std::uint8_t b : rom)
        gen_crc_in(b);
    return crc_in == 0 && std::any_of(rom.begin(), rom.end(), [](std::uint8_t b) { return b; });
}

}  // namespace

std::int16_t lec_ident(Owner owner) {
    for (;;) {
        std::int16_t result = reset_loop();
        if (result == reset_no_key) {
            if (Message(owner, "\x01 Placer la clef sur lecteur ", tpl_key_prompt) == 1) continue;
            return -1;
        }
        if (result == reset_key) {
            if (!read_identity()) {
                Message(owner, " Erreur de lecture :\r Clef illisible ", tpl_info);
                return -1;
            }
            if (code_clef[0] == family_kind_key) result = lec_ram_clef(silent_read, 0, 35, nullptr);
        }
        if (result == reset_key) return 0;
        if (result == reset_silent || result == reset_no_port)
            Message(owner, "PAS de LECTEUR detect\xE9", tpl_info);
        return -1;
    }
}

std::int16_t verf_polyn() {
    const std::int16_t result = lec_ram_clef(silent_read, 0, 15, nullptr);
    if (result != reset_key) return result;
    const std::uint8_t kind = ram[kind_offset];
    if (kind == 3 || kind == 4 || kind == 8)
        for (int i = 0; i < 4; ++i)
            code_clef[9 + i] = ram[kind_offset + 4 - i];
    return static_cast<std::int16_t>(kind + kind_code_base);
}

}  // namespace warden
