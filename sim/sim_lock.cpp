/*
 * Keeps a simulated lock's configuration memory and answers the keys presented at its reader.
 * Slots 0..3 are read straight from the serial planes, and slots 4..643 only when the slot map
 * marks them used. Every presentation is recorded in the event ring first. The key is then sorted
 * as a PROG key of the lock, a memory key carrying this lock's number, a history key, or an access
 * key. A carried image is kept only when its checksum matches, and keeping it records an erased
 * and a programmed event.
 */
#include "sim/sim_lock.h"

#include <algorithm>
#include <numeric>

namespace warden::sim {

using namespace lock_map;

namespace {

constexpr std::uint8_t family_kind = 0x09;
constexpr std::uint8_t family_hist16 = 0x0A;
constexpr std::uint8_t family_memory = 0x0C;
constexpr std::uint8_t kind_offset = 6;
constexpr std::uint8_t type_prog = 0x70;
constexpr int state_holder = 2;
constexpr std::uint8_t holder_flag = 0x80;

// A kind-0 family 0x09 key gives 0 + 0x70, the PROG type; any other family gives its family byte.
std::uint8_t type_code(const SimKey& key) {
    if (key.family() == family_kind)
        return static_cast<std::uint8_t>(key.memory[kind_offset] + type_prog);
    return key.family();
}

Serial serial_of(const SimKey& key) {
    Serial s;
    std::copy_n(key.rom.begin() + 1, 6, s.begin());
    return s;
}

// The sum a memory key carries: the type map and the six planes as written, not the gaps
// between them, which the program leaves as they were on the key.
std::uint8_t image_sum_of(const std::vector<std::uint8_t>& image) {
    // Sums modulo 256, one range at a time, with the running sum carried from range to range.
    auto add = [&](std::size_t from, std::size_t count, std::uint8_t sum) {
        return std::accumulate(
            image.begin() + static_cast<std::ptrdiff_t>(from),
            image.begin() + static_cast<std::ptrdiff_t>(from + count), sum,
            [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a + b); });
    };
    std::uint8_t sum = add(image_map, image_map_size, 0);
    // Plane p is summed from image_planes + 644 * p over 640 bytes, so the four bytes between
    // planes are left out.
    for (std::size_t p = 0; p < 6; ++p)
        sum = add(image_planes + slots * p, image_slots, sum);
    return sum;
}

}  // namespace

// The write position starts at the first record, two bytes past the ring's start, high byte first.
SimLock::SimLock(std::uint32_t value) : number(value), memory(memory_size, 0) {
    memory[format] = full_size;
    memory[history_flags] = long_ring;
    const auto start = static_cast<std::uint16_t>(history + 2);
    memory[history] = static_cast<std::uint8_t>(start >> 8);
    memory[history + 1] = static_cast<std::uint8_t>(start);
}

void SimLock::set_prog_pair(const Serial& first, const Serial& second) {
    for (std::size_t p = 0; p < 6; ++p) {
        // Serial byte p of slot s sits at planes + 644 * p + s.
        memory[planes + slots * p + 0] = first[p];
        memory[planes + slots * p + 1] = second[p];
    }
}

void SimLock::set_master_pair(const Serial& first, const Serial& second, std::uint8_t type) {
    for (std::size_t p = 0; p < 6; ++p) {
        memory[planes + slots * p + 2] = first[p];
        memory[planes + slots * p + 3] = second[p];
    }
    memory[client_family] = type;
}

int SimLock::slot_state(std::size_t s) const {
    // Slots 0..3 have no map bits and read as 0, as do indices past the end. For slot 9: t = 5, so
    // byte 5, shift 4, bits 5..4.
    if (s < 4 || s >= slots) return 0;
    const std::size_t t = s - 4;
    return memory[slot_map + t / 4] >> (6 - 2 * (t % 4)) & 0x03;
}

Serial SimLock::serial(std::size_t s) const {
    Serial out;
    for (std::size_t p = 0; p < 6; ++p)
        out[p] = memory[planes + slots * p + s];
    if (slot_state(s) == state_holder) out[5] &= static_cast<std::uint8_t>(~holder_flag);
    return out;
}

std::optional<std::size_t> SimLock::find(const Serial& key) const {
    if (key == Serial{}) return std::nullopt;
    // Fixed slots 0..3 are always compared, the others only when mapped, and the first match wins.
    for (std::size_t s = 0; s < slots; ++s)
        if ((s < 4 || slot_state(s) != 0) && serial(s) == key) return s;
    return std::nullopt;
}

// The ring's base is the lock address of history, so stored positions can be turned into offsets.
EventRing SimLock::ring() {
    return {std::span(memory).subspan(history, history_size), static_cast<std::uint16_t>(history),
            ring_slots};
}

void SimLock::record(std::uint8_t code, const Serial& serial) {
    record_event(ring(), minutes, code, serial);
}

void SimLock::keep_image(std::span<const std::uint8_t> image) {
    // The image planes go to the same addresses, which are the lock's slots 4 on, since 328 = 324
    // + 4.
    std::copy_n(image.begin() + image_map, image_map_size, memory.begin() + slot_map);
    for (std::size_t p = 0; p < 6; ++p)
        std::copy_n(image.begin() + image_planes + slots * p, image_slots,
                    memory.begin() + image_planes + slots * p);
    record(event_erased, Serial{});
    record(event_programmed, Serial{});
}

Presented SimLock::present(SimKey& key) {
    const Serial serial = serial_of(key);
    const std::uint8_t type = type_code(key);
    const std::optional<std::size_t> slot = find(serial);

    Serial recorded = serial;
    // For a holder slot the event keeps the stored top byte with its flag, although find compared
    // the serial without it.
    if (slot && slot_state(*slot) == state_holder)
        recorded[5] = memory[planes + slots * 5 + *slot];  // with the holder flag
    record(static_cast<std::uint8_t>(slot ? type : type | event_refused), recorded);

    // A PROG key in slot 0 or 1 opens a connection only while the box waits; otherwise it opens
    // like any known key.
    if (type == type_prog && slot && *slot < 2) {
        if (state_ != State::waiting) return Presented::opened;
        prog_presented_ = true;
        return Presented::announced;
    }
    if (key.family() == family_memory) {
        // The lock number is read big-endian from image_number.
        std::uint32_t carried = 0;
        for (std::size_t i = 0; i < 4; ++i)
            carried = carried << 8 | key.memory[image_number + i];
        if (carried == number) {
            // A pull at or below address 4188 means the key leaves before its checksum byte is
            // read. On a matching key the fault is cleared whether it fired or not.
            const bool pulled = faults.key_pulled_after_bytes >= 0 &&
                                faults.key_pulled_after_bytes <= static_cast<long>(image_sum);
            faults.key_pulled_after_bytes = -1;
            if (pulled || image_sum_of(key.memory) != key.memory[image_sum])
                return Presented::refused_image;
            keep_image(key.memory);
            return Presented::programmed;
        }
    }
    // Any 0x0A key, and any 0x0C key not carrying this lock's number, receives the history.
    if (key.family() == family_memory || key.family() == family_hist16) {
        write_history_key(key);
        return Presented::history_written;
    }
    return slot ? Presented::opened : Presented::refused;
}

}  // namespace warden::sim
