// A simulated installation an operator drives by hand: the passive reader on COM1 and the
// interface box on COM2 (no other port exists), the keys and the locks the operator made, the one
// key on the reader's contact, the lock on the box's cable, and the installation's clock, which
// the locks' minute counters follow. While it lives, com_init opens its ports instead of the
// machine's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "sim/sim_key.h"
#include "sim/sim_lock.h"
#include "sim/sim_rig.h"

namespace warden::sim {

// The kind byte of a family 0x09 key, with a number (kinds 3, 4 and 8) or without.
struct KindKey {
    std::uint8_t kind = 0;
    std::uint32_t number = 0;
};

class SimInstallation {
public:
    inline static constexpr int reader_port = 1;
    inline static constexpr int box_port = 2;

    // `clock` is the installation's date and time in minutes since 1970-01-01 00:00.
    explicit SimInstallation(std::int64_t clock);

    // A new key of family 0x01, 0x0A or 0x0C, or of family 0x09 with its kind; its serial is
    // the next one free.
    std::shared_ptr<SimKey> create_key(std::uint8_t family);
    std::shared_ptr<SimKey> create_kind_key(KindKey kind);
    // A key as it was kept (the file's reading); false when its serial is already taken.
    bool add_key(std::shared_ptr<SimKey> key);

    const std::vector<std::shared_ptr<SimKey>>& keys() const { return keys_; }
    std::shared_ptr<SimKey> find_key(const std::array<std::uint8_t, 6>& serial) const;

    // The reader's contact: one key at most.
    void place(const std::shared_ptr<SimKey>& key) { rig_.place(key); }
    void take_away() { rig_.remove(); }
    const std::shared_ptr<SimKey>& on_reader() const { return rig_.bus.key(); }

    // A new lock (model in bits 28..31 of the value) with its pair of PROG keys, made with it;
    // nullptr when a lock of that value exists. Its minute counter reads the clock.
    SimLock* create_lock(std::uint32_t value);
    // A lock as it was kept; false when its value is already taken.
    bool add_lock(std::unique_ptr<SimLock> lock);
    const std::vector<std::unique_ptr<SimLock>>& locks() const { return locks_; }
    SimLock* find_lock(std::uint32_t value) const;

    // The box's RS cable: to one lock, or to none.
    void cable(SimLock* lock);
    SimLock* cabled() const { return cabled_; }

    std::int64_t clock() const { return clock_; }
    void set_clock(std::int64_t clock) { clock_ = clock; }
    // Moves the clock and every lock's minute counter forward.
    void advance(std::int64_t minutes);

private:
    std::array<std::uint8_t, 6> next_serial() const;

    SimRig rig_;
    SimBox* box_ = nullptr;
    std::vector<std::shared_ptr<SimKey>> keys_;
    std::vector<std::unique_ptr<SimLock>> locks_;
    SimLock* cabled_ = nullptr;
    std::int64_t clock_;
};

// A key's serial (ROM bytes 1..6, least significant first) as a 48-bit number.
std::uint64_t serial_value(const std::array<std::uint8_t, 6>& serial);
std::uint64_t serial_value(const SimKey& key);
std::array<std::uint8_t, 6> serial_bytes(std::uint64_t value);

// What family 0x09 key memory says: its kind (byte 6) and number (bytes 7..10, most
// significant first); nothing for another family.
std::optional<KindKey> kind_of(const SimKey& key);

}  // namespace warden::sim
