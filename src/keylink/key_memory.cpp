#include "keylink/key_memory.h"

#include <algorithm>
#include <vector>

#include "keylink/link.h"

namespace warden {

std::uint8_t ram[ram_size] = {};
std::uint8_t code_clef[13] = {};
std::uint8_t sum_1 = 0;
std::uint8_t code_verf[4] = {};
std::uint32_t nbr_ser = 0;

namespace {

constexpr std::uint8_t skip_rom = 0xCC;
constexpr std::uint8_t read_memory = 0xF0;
constexpr std::uint8_t write_scratchpad = 0x0F;
constexpr std::uint8_t read_scratchpad = 0xAA;
constexpr std::uint8_t copy_scratchpad = 0x55;
constexpr int page_size = 32;
constexpr int tries_per_piece = 5;
constexpr std::uint8_t copy_done = 0x80;  // AA: the last Copy Scratchpad was accepted
constexpr int read_block = 64;            // bytes between two progress steps of a read

std::uint8_t low(int address) {
    return static_cast<std::uint8_t>(address);
}
std::uint8_t high(int address) {
    return static_cast<std::uint8_t>(address >> 8);
}

bool fits_ram(int start, int end) {
    return 0 <= start && start <= end && end <= static_cast<int>(ram_size);
}

// Skip ROM, Read Memory at `address`, then `count` bytes read.
std::vector<std::uint8_t> read_at(int address, int count) {
    std::vector<std::uint8_t> cmd{skip_rom, read_memory, low(address), high(address)};
    cmd.resize(4 + static_cast<std::size_t>(count), 0xFF);
    touchblock(cmd);
    cmd.erase(cmd.begin(), cmd.begin() + 4);
    return cmd;
}

// Reads the three address registers TA1, TA2, E/S and `count` scratchpad bytes after them.
std::vector<std::uint8_t> read_scratch(int count) {
    std::vector<std::uint8_t> cmd(2 + 3 + static_cast<std::size_t>(count), 0xFF);
    cmd[0] = skip_rom;
    cmd[1] = read_scratchpad;
    touchblock(cmd);
    cmd.erase(cmd.begin(), cmd.begin() + 2);
    return cmd;
}

void copy_with(const std::vector<std::uint8_t>& registers) {
    std::vector<std::uint8_t> cmd{skip_rom, copy_scratchpad, registers[0], registers[1],
                                  registers[2]};
    touchblock(cmd);
}

// One attempt at a page piece: the scratchpad written, read back and checked, then copied. The
// read-back also checks the target address and ending offset the key understood, so that a
// command garbled on the line is never copied elsewhere; and the copy is confirmed by the key's
// AA flag, so that a piece the key did not take is tried again instead of being reported done.
bool write_piece_once(const std::vector<std::uint8_t>& data, int address) {
    std::vector<std::uint8_t> cmd{skip_rom, write_scratchpad, low(address), high(address)};
    cmd.insert(cmd.end(), data.begin(), data.end());
    touchblock(cmd);
    touchreset();
    const std::vector<std::uint8_t> back = read_scratch(static_cast<int>(data.size()));
    touchreset();
    const auto end_offset = static_cast<std::uint8_t>(address % page_size + data.size() - 1);
    const bool same = back[0] == low(address) && back[1] == high(address) &&
                      (back[2] & 0x3F) == end_offset &&
                      std::equal(data.begin(), data.end(), back.begin() + 3);
    if (!same) {
        touchreset();
        return false;
    }
    copy_with(back);
    touchreset();
    const bool copied = (read_scratch(0)[2] & copy_done) != 0;
    touchreset();
    return copied;
}

bool write_piece(int start, int count, int address, int sum_index) {
    for (int tries = 0; tries < tries_per_piece; ++tries) {
        std::vector<std::uint8_t> data;
        for (int i = start; i < start + count; ++i) {
            // The sum counts each byte once, on the first attempt, as it goes out.
            if (tries == 0 && i != sum_index) ram[sum_index] += ram[i];
            data.push_back(ram[i]);
        }
        if (write_piece_once(data, address)) {
            progress_step();
            // Keeps the window alive; a write is not cancellable, so fAbort is not looked at
            // and no key is left half-written by a cancel.
            AbortProc();
            return true;
        }
    }
    return false;
}

bool clear_marker(int address, bool after_reset) {
    for (int tries = 0; tries < tries_per_piece; ++tries) {
        if (tries > 0 || !after_reset) touchreset();
        std::vector<std::uint8_t> cmd{skip_rom, write_scratchpad, low(address), high(address), 0};
        touchblock(cmd);
        touchreset();
        const std::vector<std::uint8_t> registers = read_scratch(0);
        touchreset();
        copy_with(registers);
        touchreset();
        if (read_at(address, 1)[0] == 0) return true;
    }
    return false;
}

}  // namespace

std::int16_t lec_ram_clef(Owner owner, int start, int end, const char* title) {
    if (!fits_ram(0, end - start)) return 0;
    const std::uint8_t reset = reset_loop();
    if (reset != reset_key) return reset;
    const bool titled = title != nullptr;
    const bool bar = titled && owner != silent_read;
    if (titled) {
        progress_open(owner, tpl_key_prompt);
        progress_text(title);
        wait_cursor(true);
        if (bar) InitBarScroll((end - start) / read_block);
    }
    sum_1 = 0;
    std::vector<std::uint8_t> cmd{skip_rom, read_memory, low(start), high(start)};
    if (code_clef[0] == 0x09) cmd.push_back(0xFF);  // the CRC this family answers first
    touchblock(cmd);
    const int count = end - start;
    for (int i = 0; i < count; i += read_block) {
        if (bar) {
            progress_step();
            AbortProc();
        }
        if (titled && fAbort) break;
        const int n = std::min(read_block, count - i);
        std::fill_n(ram + i, n, 0xFF);
        touchblock(std::span(ram + i, static_cast<std::size_t>(n)));
        for (int k = i; k < i + n; ++k)
            sum_1 = static_cast<std::uint8_t>(sum_1 + ram[k]);
    }
    if (titled) {
        wait_cursor(false);
        progress_close();
        if (fAbort) return -1;
    }
    return reset_key;
}

std::int16_t writ_clef_64K(Owner owner, int start, int end, int address, int sum_index) {
    if (!fits_ram(start, end) || !fits_ram(sum_index, sum_index + 1)) return 0;
    const std::uint8_t reset = reset_loop();
    if (reset != reset_key) return reset;
    if (owner) ram[sum_index] = 0;
    while (start < end) {
        const int offset = address % page_size;
        const int count = std::min(page_size - offset, end - start);
        if (!write_piece(start, count, address, sum_index)) return 0;
        start += page_size - offset;
        address += page_size - offset;
    }
    return 1;
}

std::int16_t verf_sum(int address, std::uint8_t expected) {
    const std::uint8_t reset = reset_loop();
    if (reset != reset_key) return reset;
    return read_at(address, 1)[0] == expected ? 2 : -1;
}

std::int16_t lec_nbr_ser(int base, int offset) {
    std::uint8_t reset = reset_loop();
    if (reset != reset_key) return reset;
    if (read_at(base, 1)[0] == 0) return 0;
    reset = reset_loop();
    if (reset != reset_key) return reset;
    const std::vector<std::uint8_t> tail = read_at(base + offset, 10);
    std::copy_n(tail.begin(), 4, code_verf);
    // bytes 4 and 5 are the bank's two check bytes
    nbr_ser = static_cast<std::uint32_t>(tail[6] | tail[7] << 8 | tail[8] << 16) |
              static_cast<std::uint32_t>(tail[9]) << 24;
    return 2;
}

std::int16_t rst_clef_64k() {
    const std::uint8_t reset = reset_loop();
    if (reset != reset_key) return reset;
    for (int bank = 0; bank < 5; ++bank)
        if (!clear_marker(bank * 2048, bank == 0)) return 0;
    return 1;
}

void reset_key_memory() {
    std::fill_n(ram, ram_size, 0);
    std::fill_n(code_clef, sizeof code_clef, 0);
    sum_1 = 0;
    std::fill_n(code_verf, sizeof code_verf, 0);
    nbr_ser = 0;
}

}  // namespace warden
