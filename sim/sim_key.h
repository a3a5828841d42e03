// A simulated 1-Wire key: its ROM (family, serial, CRC) and, for the memory families, its memory
// with the standard commands. Families 0x01 (identity only), 0x09 (128 bytes read-only, Read
// Memory answers a CRC byte before the data), 0x0A (2048 bytes) and 0x0C (8192 bytes) with the
// 32-byte scratchpad, its authorization pattern and Copy Scratchpad.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace warden::sim {

class SimKey {
public:
    SimKey(std::uint8_t family, std::array<std::uint8_t, 6> serial);

    // A family 0x09 key of a kind (memory byte 6) with its 32-bit number in bytes 7..10, most
    // significant first.
    static std::shared_ptr<SimKey> kind_key(std::uint8_t kind, std::uint32_t number,
                                            std::array<std::uint8_t, 6> serial);

    std::uint8_t family() const { return rom[0]; }

    std::array<std::uint8_t, 8> rom;   // family, serial least significant first, CRC
    std::vector<std::uint8_t> memory;  // empty for family 0x01

    // Fault injection, by 32-byte page number: how many more times the fault happens.
    std::map<int, int> pages_not_copying;  // Copy Scratchpad to the page is refused
    std::map<int, int> pages_garbled;      // Read Scratchpad of the page answers a wrong last byte

    // Target address and length of every accepted Copy Scratchpad, in order.
    std::vector<std::pair<std::uint16_t, int>> copies;

    // The 1-Wire side, driven by the bus.
    void reset();
    // The byte the key puts on the line during the next byte slot: 0xFF while it listens.
    std::uint8_t drive() const;
    // The byte that was on the line once its eight slots are over.
    void took(std::uint8_t line);

private:
    enum class State {
        rom_command,
        function,
        address,
        write_data,
        authorization,
        reading,
        copied,
        idle
    };
    void start_function(std::uint8_t command);
    void addressed();
    void copy_scratchpad();

    State state_ = State::idle;
    std::uint8_t command_ = 0;
    std::vector<std::uint8_t> collected_;  // address or authorization bytes of the command
    std::deque<std::uint8_t> answer_;      // bytes the key sends next
    std::uint16_t address_ = 0;            // next memory byte of a Read Memory
    std::uint16_t target_ = 0;             // scratchpad target address
    std::uint8_t status_ = 0;              // ending offset (bits 0..4), AA (bit 7)
    std::uint8_t write_offset_ = 0;
    std::array<std::uint8_t, 32> scratchpad_{};
};

}  // namespace warden::sim
