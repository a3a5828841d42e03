/*
 * Plays a 1-Wire key's side of the bus one byte at a time: after a reset it takes a ROM command,
 * then a function command, and its replies go into a queue that drive shows and took pops. Read
 * ROM (0x33) queues the eight ROM bytes before the function step, and Skip ROM (0xCC) goes
 * straight to it. For families other than 0x09, Write, Read and Copy Scratchpad share the target
 * address and the E/S byte between commands. Faults set per page garble a Read Scratchpad byte or
 * refuse a copy, and each one is counted down as it happens.
 */
#include "sim/sim_key.h"

#include "keylink/crc8.h"

namespace warden::sim {

namespace {

// Family 0x01 and any unlisted family get no memory, so start_function leaves them idle.
std::size_t memory_size(std::uint8_t family) {
    switch (family) {
        case 0x09:
            return 128;
        case 0x0A:
            return 2048;
        case 0x0C:
            return 8192;
        default:
            return 0;
    }
}

constexpr std::uint8_t aa_flag = 0x80;

// Whether an injected fault of the page happens this time, counting it down.
bool happens(std::map<int, int>& faults, int page) {
    const auto it = faults.find(page);
    if (it == faults.end() || it->second <= 0) return false;
    --it->second;
    return true;
}

}  // namespace

SimKey::SimKey(std::uint8_t family, std::array<std::uint8_t, 6> serial)
    : memory(memory_size(family), 0x00) {
    rom[0] = family;
    for (int i = 0; i < 6; ++i)
        rom[1 + i] = serial[i];
    // The CRC covers the family byte and the six serial bytes.
    rom[7] = crc8(std::span(rom.data(), 7));
}

std::shared_ptr<SimKey> SimKey::kind_key(std::uint8_t kind, std::uint32_t number,
                                         std::array<std::uint8_t, 6> serial) {
    auto key = std::make_shared<SimKey>(0x09, serial);
    key->memory[6] = kind;
    for (int i = 0; i < 4; ++i)
        key->memory[7 + i] = static_cast<std::uint8_t>(number >> (24 - 8 * i));
    return key;
}

void SimKey::reset() {
    state_ = State::rom_command;
    answer_.clear();
    collected_.clear();
}

std::uint8_t SimKey::drive() const {
    // A queued answer comes before everything else; a read past the end of memory gives 0xFF.
    if (!answer_.empty()) return answer_.front();
    if (state_ == State::reading) return address_ < memory.size() ? memory[address_] : 0xFF;
    // Once a copy is done the key holds the line low until the next reset.
    if (state_ == State::copied) return 0x00;
    return 0xFF;
}

void SimKey::took(std::uint8_t line) {
    // While an answer is being sent, each byte slot only pops the queue, and the line's value is
    // ignored.
    if (!answer_.empty()) {
        answer_.pop_front();
        return;
    }
    switch (state_) {
        case State::rom_command:
            if (line == 0x33) {
                answer_.assign(rom.begin(), rom.end());
                state_ = State::function;
            } else {
                // Any other ROM command leaves the key idle until the next reset.
                state_ = line == 0xCC ? State::function : State::idle;
            }
            break;
        case State::function:
            start_function(line);
            break;
        case State::address:
            collected_.push_back(line);
            if (collected_.size() == 2) addressed();
            break;
        case State::write_data:
            // Bytes past offset 31 are dropped; status_ takes the offset of each byte written,
            // which also clears AA.
            if (write_offset_ < 32) {
                scratchpad_[write_offset_] = line;
                status_ = write_offset_++;
            }
            break;
        case State::authorization:
            collected_.push_back(line);
            if (collected_.size() == 3) copy_scratchpad();
            break;
        case State::reading:
            // Each byte read moves on to the next address, which drive then supplies.
            ++address_;
            break;
        case State::copied:
        case State::idle:
            break;
    }
}

void SimKey::start_function(std::uint8_t command) {
    command_ = command;
    collected_.clear();
    if (memory.empty()) {
        state_ = State::idle;
        return;
    }
    switch (command) {
        case 0xF0:
        case 0x0F:
            state_ = State::address;
            break;
        case 0xAA: {
            // Family 0x09 has no scratchpad: it sends nothing and waits for another function
            // command.
            if (family() == 0x09) break;
            answer_ = {static_cast<std::uint8_t>(target_), static_cast<std::uint8_t>(target_ >> 8),
                       status_};
            // The data runs from the byte offset to the end of the scratchpad, then the key
            // reads 1s.
            const int first = target_ & 31;
            for (int i = first; i < 32; ++i)
                answer_.push_back(scratchpad_[i]);
            // This is the index in answer_ of the last byte written: 3 header bytes plus that
            // byte's distance from the first. With offsets 4..9 written it is 3 + 9 - 4 = 8.
            const std::size_t last_written = 3 + (status_ & 31) - first;
            if (last_written < answer_.size() && happens(pages_garbled, target_ / 32))
                answer_[last_written] ^= 0x5A;
            state_ = State::idle;
            break;
        }
        case 0x55:
            state_ = family() == 0x09 ? State::idle : State::authorization;
            break;
        default:
            state_ = State::idle;
    }
}

void SimKey::addressed() {
    // The address bytes arrive low byte first.
    const auto address = static_cast<std::uint16_t>(collected_[0] | collected_[1] << 8);
    // The address bits above the memory size are not decoded: 0x2000 on an 8 KiB key is 0x0000.
    const auto mask = static_cast<std::uint16_t>(memory.size() - 1);
    if (command_ == 0xF0) {
        // Read Memory loads the target address registers too; E/S is left as it was.
        target_ = address;
        address_ = address & mask;
        state_ = State::reading;
        // This family answers the CRC of the command and the address before the data.
        if (family() == 0x09) {
            const std::uint8_t header[3] = {0xF0, collected_[0], collected_[1]};
            answer_.push_back(crc8(header));
        }
        return;
    }
    // Family 0x09 takes no Write Scratchpad, so the key goes idle after the address.
    if (family() == 0x09) {
        state_ = State::idle;
        return;
    }
    target_ = address;
    // Writing starts at the target's byte offset, and E/S starts one below it. For target 0x0025,
    // E/S is 4, then 7 after three bytes.
    write_offset_ = address & 31;
    status_ = static_cast<std::uint8_t>(write_offset_ == 0 ? 31 : write_offset_ - 1);
    state_ = State::write_data;
}

void SimKey::copy_scratchpad() {
    state_ = State::idle;
    // The authorization must repeat the target address and the whole E/S byte, AA bit included.
    const bool authorized = collected_[0] == static_cast<std::uint8_t>(target_) &&
                            collected_[1] == static_cast<std::uint8_t>(target_ >> 8) &&
                            collected_[2] == status_;
    if (!authorized || happens(pages_not_copying, target_ / 32)) return;
    // Example: target 0x2025 on an 8 KiB key is masked to 0x0025, so page base 0x0020 and offsets
    // 5..E/S are copied.
    const std::size_t page = (target_ & (memory.size() - 1)) & ~std::size_t{31};
    const int first = target_ & 31;
    for (int i = first; i <= (status_ & 31); ++i)
        memory[page + i] = scratchpad_[i];
    copies.emplace_back(target_, (status_ & 31) - first + 1);
    // Setting AA changes status_, so authorization bytes read before this copy no longer match.
    status_ |= aa_flag;
    state_ = State::copied;
}

}  // namespace warden::sim
