/*
 * Talks to a lock through the interface box. lec_entet waits for the lock's announcement and
 * decodes its number into nbr_ser. set_tfr_d moves bytes between the shared ram buffer and the
 * lock in blocks of at most 16. Before each block it waits for a ready byte from the box, and
 * every block is checked by crc_in, built with gen_crc_in. box_command is the same exchange with
 * no data. The shared crc_in, ram, nbr_ser, idComDev and fAbort are read and written here.
 */
#include "transfer/box_transfer.h"

#include <algorithm>
#include <array>
#include <vector>

#include "keylink/com_port.h"
#include "keylink/crc8.h"
#include "keylink/key_memory.h"

namespace warden {

namespace {

constexpr std::uint8_t box_ready = 0x02;
constexpr std::uint8_t read_bit = 0x80;
constexpr std::uint8_t length_mask = 0x1F;
constexpr std::uint16_t max_block = 16;
constexpr int retries_per_block = 5;
constexpr std::size_t announcement_size = 6;

constexpr const char* text_interrupted = " Communication interropue ";
constexpr const char* text_not_initialised =
    " Communication interropue  \n\rWarden non initialis\xE9 ";

const char* failure_text(int mode) {
    return mode == tfr_write ? text_not_initialised : text_interrupted;
}

// One block: the request, and the data with the check byte when writing, in one write; what the
// box must answer, in one read. True when the box's check byte agrees with crc_in.
bool exchange_block(const std::array<std::uint8_t, 3>& request, std::uint16_t index, int mode) {
    // The block length travels in the low five bits of the first request byte. set_tfr_d never
    // asks for more than 16, so k is at most 16.
    const std::uint8_t k = request[0] & length_mask;
    // The check byte starts afresh for each block and covers the three request bytes, plus the
    // data when writing.
    crc_in = 0;
    for (const std::uint8_t b : request)
        gen_crc_in(b);
    std::vector<std::uint8_t> out(request.begin(), request.end());
    if (mode == tfr_write) {
        for (int j = 0; j < k; ++j) {
            gen_crc_in(ram[index + j]);
            out.push_back(ram[index + j]);
        }
        // The box answers a single byte, which must equal the check computed over the request and
        // the data.
        out.push_back(crc_in);
        std::uint8_t check = 0;
        return com_write(out) && com_read(std::span(&check, 1)) == 1 && check == crc_in;
    }
    out.push_back(crc_in);
    // The box answers one byte of its own, the data, then its check byte.
    std::vector<std::uint8_t> in(1u + k + 1u, 0);
    if (!com_write(out) || com_read(in) != in.size()) return false;
    // Restarted here, so the read check covers only the k data bytes and not the box's leading
    // byte.
    crc_in = 0;
    for (int j = 0; j < k; ++j) {
        ram[index + j] = in[1 + j];
        gen_crc_in(in[1 + j]);
    }
    return in.back() == crc_in;
}

}  // namespace

std::uint8_t lec_entet(Owner owner) {
    std::uint8_t first = 0;
    // Polls one byte at a time while the port is open. AbortProc gives the operator a chance to
    // cancel, and a cancel leaves silently with 0.
    while (idComDev && com_read(std::span(&first, 1)) == 0) {
        AbortProc();
        if (fAbort) return 0;
    }
    std::array<std::uint8_t, announcement_size> header{};
    if (!idComDev || com_read(header) != header.size()) {
        if (!fAbort) Message(owner, text_interrupted, tpl_info);
        return 0;
    }
    // Bytes 0 to 3 are taken little-endian (header 34 12 00 00 gives 0x1234); bytes 4 and 5 are
    // not used.
    nbr_ser = static_cast<std::uint32_t>(header[0] | header[1] << 8 | header[2] << 16) |
              static_cast<std::uint32_t>(header[3]) << 24;
    return 1;
}

std::uint8_t set_tfr_d(Owner owner, std::uint16_t count, std::uint16_t address, std::uint16_t index,
                       int mode) {
    // Never past the end of ram, whatever a caller asks.
    if (std::size_t{index} + count > ram_size) return 0;
    std::uint16_t n = count;
    int retries = retries_per_block;
    int previous = -1;  // n of the previous block, for the progress bar
    do {
        std::uint8_t ready = 0;
        const bool got = com_read(std::span(&ready, 1)) == 1;
        progress_text(mode == tfr_write ? "Transfert Des Donn\xE9"
                                          "es"
                                        : "Lecture Des Donn\xE9"
                                          "es");
        if (!got || ready != box_ready) {
            if (owner) Message(owner, failure_text(mode), tpl_info);
            return 0;
        }
        // For example, a count of 40 goes as blocks of 16, 16 and 8.
        const auto length = static_cast<std::uint8_t>(std::min(n, max_block));
        const std::array<std::uint8_t, 3> request{
            static_cast<std::uint8_t>(mode == tfr_write ? length : length | read_bit),
            static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
        // The bar advances only when n changes, so retries of the same block do not move it. A
        // zero-byte command never advances it.
        if (n != previous && n != 0) progress_step();
        previous = n;
        AbortProc();
        // After a bad block nothing advances: the same block is sent again after the box's next
        // ready byte.
        if (exchange_block(request, index, mode)) {
            address = static_cast<std::uint16_t>(address + length);
            index = static_cast<std::uint16_t>(index + length);
            n = static_cast<std::uint16_t>(n - length);
            retries = retries_per_block;
        } else if (--retries == 0) {
            Message(owner, failure_text(mode), tpl_info);
            return 0;
        }
    } while (n != 0 && !fAbort);
    return n == 0 ? 1 : 0;
}

std::uint8_t box_command(Owner owner, std::uint16_t address) {
    return set_tfr_d(owner, 0, address, 0, tfr_write);
}

}  // namespace warden
