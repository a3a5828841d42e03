// The lock's side of the block protocol, behind the box.
#include <algorithm>

#include "keylink/crc8.h"
#include "sim/sim_lock.h"

namespace warden::sim {

namespace {

// Sent after each answered block to invite the next request.
constexpr std::uint8_t ready = 0x02;
// Starts the unasked greeting: this byte, the four bytes of the lock number least significant
// first, then two zeros.
constexpr std::uint8_t announce = 0x01;
// A request's first byte holds the read flag and a length in its low 5 bits; answers cap that
// length at max_block.
constexpr std::uint8_t read_bit = 0x80;
constexpr std::uint8_t length_mask = 0x1F;
constexpr std::size_t max_block = 16;

// A write of length 0 is a command whose number is the address. End closes the link, start-image
// stages config_size zero bytes, and keep-image passes them to keep_image.
constexpr std::uint16_t command_end = 0;
constexpr std::uint16_t command_start_image = 1;
constexpr std::uint16_t command_keep_image = 3;

}  // namespace

void SimLock::connect() {
    state_ = State::waiting;
    prog_presented_ = false;
    staging_.clear();
}

void SimLock::idle(std::vector<RxChar>& out) {
    // The greeting is sent once per connect, and only after a program key has been presented.
    if (state_ != State::waiting || !prog_presented_) return;
    const std::uint32_t announced = faults.announce_as.value_or(number);
    out.push_back({announce, false});
    for (int i = 0; i < 4; ++i)
        out.push_back({static_cast<std::uint8_t>(announced >> (8 * i)), false});
    out.push_back({0x00, false});
    out.push_back({0x00, false});
    state_ = State::ready;
    // When silent_after_blocks is 0, the lock greets but never invites a block, and receive
    // ignores every byte.
    if (faults.silent_after_blocks != 0) out.push_back({ready, false});
}

std::uint8_t SimLock::check_byte(std::uint8_t crc) {
    // While bad_check_bytes is positive, each check byte goes out inverted and the count drops by
    // one.
    if (faults.bad_check_bytes <= 0) return crc;
    --faults.bad_check_bytes;
    return static_cast<std::uint8_t>(~crc);
}

void SimLock::receive(std::uint8_t c, std::vector<RxChar>& out) {
    if (faults.silent_after_blocks == 0) return;
    switch (state_) {
        case State::ready:
            request_.assign(1, c);
            state_ = State::request;
            return;
        case State::request:
        case State::data: {
            request_.push_back(c);
            const std::size_t length = request_[0] & length_mask;
            const bool reading = (request_[0] & read_bit) != 0;
            // A read request is the header and a 2-byte address; a write adds `length` data bytes.
            // The check byte follows either way. For example, a 4-byte write is 7 bytes and then
            // the check. A 0-length write goes straight to check.
            if (request_.size() == 3 + (reading ? 0 : length))
                state_ = State::check;
            else if (request_.size() == 3)
                state_ = State::data;
            return;
        }
        case State::check:
            // The check byte completes the request, so it is answered at once.
            request_.push_back(c);
            answer_request(out);
            return;
        default:
            return;
    }
}

void SimLock::answer_request(std::vector<RxChar>& out) {
    const std::span<const std::uint8_t> block(request_.data(), request_.size() - 1);
    const std::uint8_t crc = crc8(block);
    const bool good = crc == request_.back();
    const bool reading = (request_[0] & read_bit) != 0;
    const std::size_t length = std::min<std::size_t>(request_[0] & length_mask, max_block);
    // The address comes high byte first, unlike the little-endian fields of lock memory.
    const std::size_t address = static_cast<std::size_t>(request_[1]) << 8 | request_[2];
    // Going back to ready first lets the next byte start a new request.
    state_ = State::ready;

    if (reading) {
        std::vector<std::uint8_t> data(length, 0x00);
        if (good)
            for (std::size_t i = 0; i < length; ++i)
                data[i] = address + i < memory.size() ? memory[address + i] : 0xFF;
        out.push_back({0x00, false});
        for (const std::uint8_t b : data)
            out.push_back({b, false});
        const std::uint8_t data_crc = crc8(data);
        out.push_back({check_byte(good ? data_crc : static_cast<std::uint8_t>(~data_crc)), false});
    } else {
        // A write is acknowledged by echoing the request's CRC, inverted when that CRC did not
        // match.
        out.push_back({check_byte(good ? crc : static_cast<std::uint8_t>(~crc)), false});
        if (good && length == 0) {
            commands.push_back(static_cast<std::uint16_t>(address));
            if (address == command_start_image) staging_.assign(lock_map::config_size, 0);
            if (address == command_keep_image && !staging_.empty()) {
                keep_image(staging_);
                staging_.clear();
            }
            // The end command counts as a block and closes the link without sending ready.
            if (address == command_end) {
                ++blocks;
                state_ = State::closed;
                return;
            }
        } else if (good && !staging_.empty()) {
            // Writes outside an image started by command 1 are acknowledged and dropped.
            for (std::size_t i = 0; i < length && address + i < staging_.size(); ++i)
                staging_[address + i] = request_[3 + i];
        }
    }
    if (good)
        ++blocks;
    else
        ++bad_blocks;
    // A countdown that is not positive is never decremented. Otherwise the block that brings it to
    // 0 closes the link without a ready byte.
    if (faults.silent_after_blocks > 0 && --faults.silent_after_blocks == 0) {
        state_ = State::closed;
        return;
    }
    out.push_back({ready, false});
}

}  // namespace warden::sim
