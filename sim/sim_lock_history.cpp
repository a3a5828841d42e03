/*
 * Copies a simulated lock's configuration and event ring onto a history key in one of two layouts.
 * write_history_key picks where the data goes. The full-size layout copies the lock memory up to
 * the tail, then stamps a marker, two checksums and the lock value. The bank layout picks one
 * 2048-byte bank of the key; write_bank zeroes it, cuts the slot map and planes to the form chosen
 * by the lock value, copies the newest events into a shorter ring and writes the tail. events_of
 * rebuilds ring order from the ring's write position: its top bit means wrapped, the rest is an
 * address.
 */
#include "sim/sim_lock_history.h"

#include "sim/sim_lock.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace warden::sim {

namespace {

// A key's memory is taken as banks of this size, so an 8192-byte key holds four.
constexpr std::size_t bank_size = 2048;
constexpr std::size_t record_size = 8192;
constexpr std::uint32_t marker = 0x5AA5AA55;

// One event per ring slot; the slots follow the ring's 2-byte write position.
constexpr std::size_t event_size = 9;

// Where a bank puts its parts, for a lock numbered below 10 and for the others.
struct BankForm {
    std::size_t config_end;
    std::size_t slots;
    std::size_t planes;
    int ring_base;  // the ring's addresses are offsets in the bank
    std::size_t ring_slots;
    bool checked;  // marker at 2038, checksums at 2042 and 2043
};
// In both forms ring_base equals config_end, so a bank stores its ring position as an offset in
// the bank. The checked ring ends at 1027+2+112*9-1 = 2036, before the marker. The short ring ends
// at 1024+2+113*9-1 = 2042, before the lock value at 2044.
constexpr BankForm short_bank{1024, 128, 33, 0x400, 113, false};
constexpr BankForm checked_bank{1027, 164, 42, 0x403, 112, true};
// The bank's used-slot map starts here: one bit per slot from slot 4, most significant bit first.
constexpr std::size_t bank_map = 3;
constexpr std::size_t bank_tail = 2038;
constexpr std::size_t record_tail = 8182;
// The tail holds a 4-byte marker, then two checksum bytes, then the lock value, so the value sits
// at 2044 in a bank and 8188 in a record.
constexpr std::size_t lock_value_in_tail = 6;

void put_u32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t get_u32(const std::uint8_t* p) {
    // Reads the bytes back in put_u32's order, least significant first.
    return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) |
           static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint8_t sum(const std::uint8_t* from, const std::uint8_t* to) {
    // The sum is taken in unsigned and cut to 8 bits, so it is the byte sum modulo 256.
    return static_cast<std::uint8_t>(std::accumulate(from, to, 0u));
}

// The events of the lock's ring, oldest first.
std::vector<std::array<std::uint8_t, event_size>> events_of(std::span<const std::uint8_t> lock) {
    // Bit 0x08 of byte 2 selects 443 slots; 443*9 bytes from the first slot end just before the
    // record tail.
    const std::size_t slots = (lock[2] & 0x08) ? 443 : 112;
    const std::uint8_t* ring = lock.data() + lock_map::history;
    const bool wrapped = (ring[0] & 0x80) != 0;
    // The stored value is an address, so subtracting the ring's start gives an offset. For
    // example, an offset of 20 gives (20-2)/9 = 2: slots 0 and 1 are filled and slot 2 is next.
    const int position = ((ring[0] & 0x7F) << 8 | ring[1]) - static_cast<int>(lock_map::history);
    std::vector<std::array<std::uint8_t, event_size>> events;
    // A position before the first slot, or between two slot starts, gives no events.
    if (position < 2 || (position - 2) % static_cast<int>(event_size) != 0) return events;
    const auto next = static_cast<std::size_t>(position - 2) / event_size;
    if (next > slots) return events;
    // Once wrapped, every slot holds an event and the one at `next` is the oldest. With 112 slots
    // and next 5, the order is 5..111, then 0..4.
    const std::size_t count = wrapped ? slots : next;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t slot = (wrapped ? next + i : i) % slots;
        std::array<std::uint8_t, event_size> event;
        std::copy_n(ring + 2 + slot * event_size, event_size, event.begin());
        events.push_back(event);
    }
    return events;
}

// The lock's slots cut to the bank form: serial planes slot by slot, any used slot set in the
// one-bit map; a holder's flag does not survive in a map that cannot say holder.
void write_bank_config(std::span<const std::uint8_t> lock, std::uint8_t* bank,
                       const BankForm& form) {
    // Bytes 1 and 2 come over unchanged, so the history flags in byte 2 travel with the bank.
    bank[0] = bank_format;
    bank[1] = lock[1];
    bank[2] = lock[2];
    // Only form.slots slots are copied. In the checked form the planes end at 43+6*164 = 1027,
    // exactly where the ring starts.
    for (std::size_t s = 0; s < form.slots; ++s) {
        std::uint8_t state = 1;
        if (s >= 4) {
            const std::size_t i = s - 4;
            // The lock packs 2 bits per slot, four slots a byte, from slot 4 on. Slot 9 gives i =
            // 5, byte slot_map+1 and shift 4. Its bank bit is 0x80>>5 = 0x04 in byte 3. Slots 0..3
            // count as state 1 and have no map bit.
            state = (lock[lock_map::slot_map + i / 4] >> (6 - 2 * (i % 4))) & 0x03;
            if (state != 0) bank[bank_map + i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
        }
        for (std::size_t plane = 0; plane < 6; ++plane) {
            std::uint8_t byte = lock[lock_map::planes + plane * lock_map::slots + s];
            if (plane == 5 && state == 2) byte &= 0x7F;
            // Bank planes start one byte after form.planes and are form.slots bytes apart. The
            // lock's planes are lock_map::slots apart.
            bank[form.planes + 1 + plane * form.slots + s] = byte;
        }
    }
}

// The most recent events that the bank's ring holds, oldest first from its first slot.
void write_bank_ring(std::span<const std::uint8_t> lock, std::uint8_t* bank, const BankForm& form) {
    const auto events = events_of(lock);
    // Only the newest events are kept when the bank's ring is shorter than the lock's.
    const std::size_t kept = std::min(events.size(), form.ring_slots);
    std::uint8_t* ring = bank + form.config_end;
    for (std::size_t i = 0; i < kept; ++i)
        std::copy(events[events.size() - kept + i].begin(), events[events.size() - kept + i].end(),
                  ring + 2 + i * event_size);
    const bool full = kept == form.ring_slots;
    // A full ring points back to its first slot and sets the wrap bit. For example, 30 events in
    // the short form give 0x400+2+270 = 0x510, stored as 0x05, 0x10. A full short ring stores
    // 0x84, 0x02.
    const int position = form.ring_base + 2 + static_cast<int>((full ? 0 : kept) * event_size);
    ring[0] = static_cast<std::uint8_t>((position >> 8) | (full ? 0x80 : 0));
    ring[1] = static_cast<std::uint8_t>(position);
}

void write_bank(std::span<const std::uint8_t> lock, std::uint32_t value, std::uint8_t* bank) {
    const BankForm& form = value < 10 ? short_bank : checked_bank;
    // Zeroing first matters because the map bits are OR-ed in and unused bytes must read 0.
    std::fill_n(bank, bank_size, 0);
    write_bank_config(lock, bank, form);
    write_bank_ring(lock, bank, form);
    if (form.checked) {
        put_u32(bank + bank_tail, marker);
        // One checksum covers the configuration and the other covers the ring up to the tail.
        // Neither covers the marker.
        bank[bank_tail + 4] = sum(bank, bank + form.config_end);
        bank[bank_tail + 5] = sum(bank + form.config_end, bank + bank_tail);
    }
    // The lock value is written in both forms; the bank search finds this lock's bank by it.
    put_u32(bank + bank_tail + lock_value_in_tail, value);
}

void write_record(std::span<const std::uint8_t> lock, std::uint32_t value, std::uint8_t* key) {
    std::copy_n(lock.begin(), record_tail, key);
    // Byte 0 is replaced before the checksums are taken, so the first sum covers the new format
    // byte.
    key[0] = lock_map::full_size;
    put_u32(key + record_tail, marker);
    key[record_tail + 4] = sum(key, key + lock_map::config_size);
    key[record_tail + 5] = sum(key + lock_map::config_size, key + record_tail);
    put_u32(key + record_tail + lock_value_in_tail, value);
}

}  // namespace

bool write_history_key(std::span<const std::uint8_t> lock_memory, std::uint32_t lock, SimKey& key,
                       HistForm form) {
    std::vector<std::uint8_t>& memory = key.memory;
    // The lock memory must reach the tail, because the record copies all of it.
    if (lock_memory.size() < record_tail) return false;
    if (key.family() != 0x0A && key.family() != 0x0C) return false;
    if (form == HistForm::full_size) {
        if (memory.size() < record_size) return false;
        write_record(lock_memory, lock, memory.data());
        return true;
    }
    // A key holding a full-size record has every bank treated as empty, so bank 0 is chosen.
    const bool record = memory[0] == lock_map::full_size && memory.size() >= record_size;
    std::size_t chosen = memory.size();
    // The first bank holding this lock's value wins; otherwise the first empty one does. For
    // example, with bank 0 another lock's, bank 1 empty and bank 2 this lock's, 4096 is chosen.
    for (std::size_t base = 0; base < memory.size(); base += bank_size) {
        const bool empty = record || memory[base] == 0;
        const bool ours = !empty && get_u32(&memory[base + bank_tail + lock_value_in_tail]) == lock;
        if (ours || (empty && chosen == memory.size())) chosen = base;
        if (ours) break;
    }
    // With no bank found, nothing has been written yet, so the key stays as it was.
    if (chosen == memory.size()) return false;
    // Clearing byte 0 of every bank removes the record's format byte, and the banks not written
    // then read as empty.
    if (record)
        for (std::size_t base = 0; base < memory.size(); base += bank_size)
            memory[base] = 0;
    write_bank(lock_memory, lock, memory.data() + chosen);
    return true;
}

// A 2 KiB key always gets the lock's bank; an 8 KiB key gets the form the lock is set to write.
void SimLock::write_history_key(SimKey& key) {
    // Only family 0x0C follows the lock's history_form; any other family gets a bank.
    const HistForm form = key.family() == 0x0C ? history_form : HistForm::bank;
    sim::write_history_key(memory, number, key, form);
}

}  // namespace warden::sim
