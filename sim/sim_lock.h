// A simulated lock: its memory as the interface box shows it (the configuration in the lock's own
// full-size layout at 0..4191, the event ring at 4192..8190), the keys presented at its reader,
// and the block protocol it speaks once the box hands it the line.
//
// Configuration layout (the full-size record form, format byte 9): byte 0 the format, byte 2 the
// history flags (bit 3: the long ring of 443 events), byte 3 the family of the customer access
// keys; from byte 4 a slot map of 2 bits a slot for slots 4..643 (slot s in byte 4 + (s - 4) / 4,
// bits 7 - 2 * ((s - 4) mod 4) and the one below: 0 free, 1 ACCES, 2 ACCES(T)/TITUL, 3 other);
// from byte 324 six serial planes of 644 slots, plane p holding serial byte p (0 the least
// significant) of every slot. Slots 0 and 1 are the PROG pair, 2 and 3 the master pair. An image
// written through the box or carried by a memory key lands so that its slot t is the lock's slot
// t + 4: its planes (328 + 644 * p) are exactly the lock's, its type map (164..323) becomes the
// slot map.
//
// The block protocol, once the box has sent its mode byte 0x55 and a PROG key of the lock is
// presented: the lock announces itself (one byte, then its number least significant byte first
// and two more bytes), then says 0x02 whenever it is ready for a request. A request is 3 bytes:
// the length (0..16, bit 7 for a read), the address high byte, the address low byte.
//  - write: the data and the CRC-8 of request and data follow; the lock answers its own CRC-8 of
//    what it received, or that CRC inverted when the check byte sent disagreed (and then keeps
//    nothing). A length of 0 is a command: 1 starts an image, 3 keeps the image taken in, 2 ends a
//    read, 0 ends the connection (no 0x02 follows).
//  - read: the CRC-8 of the request follows; the lock answers one byte (0x00), the data and the
//    CRC-8 of the data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "keylink/serial_port.h"
#include "sim/sim_key.h"
#include "sim/sim_lock_history.h"

namespace warden::sim {

namespace lock_map {
inline constexpr std::size_t memory_size = 8191;  // addresses 0..8190
inline constexpr std::size_t config_size = 4192;  // 0..4191
inline constexpr std::size_t format = 0;          // holds full_size
inline constexpr std::uint8_t full_size = 9;
inline constexpr std::size_t history_flags = 2;  // bit 3: long ring
inline constexpr std::uint8_t long_ring = 0x08;
inline constexpr std::size_t client_family = 3;
inline constexpr std::size_t slot_map = 4;
inline constexpr std::size_t slots = 644;
inline constexpr std::size_t planes = 324;  // plane p at planes + slots * p
inline constexpr std::size_t history = 4192;
inline constexpr std::size_t history_size = 3999;  // 4192..8190
inline constexpr int ring_slots = 443;
// Where the image's pieces sit in the image (and in the lock's memory as the box writes it).
inline constexpr std::size_t image_map = 164;
inline constexpr std::size_t image_map_size = 160;
inline constexpr std::size_t image_planes = 328;
inline constexpr std::size_t image_slots = 640;
inline constexpr std::size_t image_number = 160;  // 4 bytes, most significant first
inline constexpr std::size_t image_sum = 4188;    // memory key: sum of the map and planes written
}  // namespace lock_map

// A key's serial number, least significant byte first (ROM order).
using Serial = std::array<std::uint8_t, 6>;

// An event ring as a lock keeps it: two bytes of write position (a 15-bit lock address, high part
// first, bit 7 of the first byte set once the ring wrapped), then `slots` records of 9 bytes:
// minute counter (little-endian), event code, serial least significant byte first.
struct EventRing {
    std::span<std::uint8_t> bytes;  // from the write position on; 2 + 9 * slots bytes at least
    std::uint16_t base;             // lock address of bytes[0]
    int slots;
};

// Codes of the special events (serial all zero).
inline constexpr std::uint8_t event_erased = 1;        // authorizations erased before programming
inline constexpr std::uint8_t event_programmed = 2;    // authorizations programmed
inline constexpr std::uint8_t event_power_cut = 0x20;  // time base lost
// Bit 7 of a key event's code: the lock refused the key.
inline constexpr std::uint8_t event_refused = 0x80;

// Puts an event in the ring's next slot and moves the write position, wrapping round. A ring whose
// write position is unset (both bytes 0) starts at its first slot.
void record_event(EventRing ring, std::uint16_t minutes, std::uint8_t code, const Serial& serial);

struct LockFaults {
    int bad_check_bytes = 0;  // the next N check bytes the lock sends are wrong
    // After this many more blocks nothing answers any more (with 0 the lock still announces
    // itself, but never says 0x02); -1 never.
    long silent_after_blocks = -1;
    std::optional<std::uint32_t> announce_as;  // the number announced instead of the lock's
    long key_pulled_after_bytes = -1;          // a key presented leaves after this many bytes read
};

// What a key presented at the lock did.
enum class Presented {
    announced,        // a PROG key of the lock with the box waiting: the connection is open
    programmed,       // a memory key of this lock with a good checksum: its image is kept
    refused_image,    // a memory key of this lock whose checksum is wrong, or pulled away early
    history_written,  // a history key received the configuration and the history
    opened,           // a key the lock knows
    refused,          // a key the lock does not know
};

class SimLock {
public:
    // A lock value: model in bits 28..31, number in bits 0..27. Its configuration starts empty
    // with the long ring.
    explicit SimLock(std::uint32_t number);

    std::uint32_t number;
    std::vector<std::uint8_t> memory;  // lock addresses 0..8190
    std::uint16_t minutes = 0;         // the lock's minute counter, wrapping at 65536
    LockFaults faults;
    HistForm history_form = HistForm::full_size;  // what it writes on an 8 KiB history key

    // The four fixed slots; the master pair's type code also goes to the client family byte.
    void set_prog_pair(const Serial& first, const Serial& second);
    void set_master_pair(const Serial& first, const Serial& second, std::uint8_t type);

    // Slot s: its state (0..3) and serial; a slot of state 2 carries the holder flag in bit 7 of
    // its top serial byte, which serial() leaves out.
    int slot_state(std::size_t s) const;
    Serial serial(std::size_t s) const;
    // The slot of a key of the lock (0..643), if any.
    std::optional<std::size_t> find(const Serial& serial) const;

    EventRing ring();
    // An event now, at the lock's minute counter.
    void record(std::uint8_t code, const Serial& serial);

    // A key presented at the lock's reader; every key presented is recorded as an event.
    Presented present(SimKey& key);

    // The box side. The box has handed the line to the lock (its mode byte 0x55).
    void connect();
    // A byte from the program through the box; the lock's answers go to `out`.
    void receive(std::uint8_t c, std::vector<RxChar>& out);
    // What the lock says without being asked (its announcement), when the program listens.
    void idle(std::vector<RxChar>& out);
    bool waiting_for_prog() const { return state_ == State::waiting; }

    std::vector<std::uint16_t> commands;  // command addresses received, in order
    long blocks = 0;                      // blocks taken in or read out with a good check
    long bad_blocks = 0;                  // blocks refused for their check byte

private:
    enum class State { unplugged, waiting, ready, request, data, check, closed };

    // The image of a memory key or of the box's writes kept in the lock's layout.
    void keep_image(std::span<const std::uint8_t> image);
    void write_history_key(SimKey& key);
    void answer_request(std::vector<RxChar>& out);
    std::uint8_t check_byte(std::uint8_t crc);

    State state_ = State::unplugged;
    bool prog_presented_ = false;
    std::vector<std::uint8_t> staging_;  // the image being written through the box
    std::vector<std::uint8_t> request_;  // request, data and check byte of the current block
};

}  // namespace warden::sim
