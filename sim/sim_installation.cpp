/*
 * Keeps the simulated installation's keys, locks, rig and clock, and hands out serials for new
 * keys. Each new key gets one more than the highest serial among the keys held, and never less
 * than first_serial, so keys added from a file push later serials past theirs. A new lock is given
 * two fresh kind-0 keys, whose serials become its PROG pair. Its minute counter starts at the low
 * 16 bits of the clock, and advance moves the clock and every lock's counter together.
 */
#include "sim/sim_installation.h"

#include <algorithm>

namespace warden::sim {

namespace {

// The first serial handed out; later keys count up from it.
constexpr std::uint64_t first_serial = 0x000010000001;
constexpr std::uint8_t kind_prog = 0;

}  // namespace

// Builds the number from the last byte down, so byte 0 ends up least significant: bytes 01 00 00
// 10 00 00 give 0x10000001, which is first_serial.
std::uint64_t serial_value(const std::array<std::uint8_t, 6>& serial) {
    std::uint64_t value = 0;
    for (auto b = serial.rbegin(); b != serial.rend(); ++b)
        value = value << 8 | *b;
    return value;
}

std::uint64_t serial_value(const SimKey& key) {
    std::array<std::uint8_t, 6> serial{};
    std::copy_n(key.rom.begin() + 1, 6, serial.begin());
    return serial_value(serial);
}

std::array<std::uint8_t, 6> serial_bytes(std::uint64_t value) {
    std::array<std::uint8_t, 6> serial{};
    // This is the inverse of serial_value: each byte takes the low 8 bits, then the value shifts
    // down, so bits above 48 are dropped.
    for (std::uint8_t& b : serial) {
        b = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
    return serial;
}

std::optional<KindKey> kind_of(const SimKey& key) {
    if (key.family() != 0x09 || key.memory.size() < 11) return std::nullopt;
    const auto& m = key.memory;
    return KindKey{m[6], static_cast<std::uint32_t>(m[7]) << 24 | m[8] << 16 | m[9] << 8 | m[10]};
}

// The reader is plugged on COM1 and the box on COM2; box_ keeps the box that plug_box gives back,
// which cable later drives.
SimInstallation::SimInstallation(std::int64_t clock) : clock_(clock) {
    rig_.plug_reader(reader_port);
    box_ = &rig_.plug_box(box_port);
}

std::array<std::uint8_t, 6> SimInstallation::next_serial() const {
    // Scans every key on each call, so no held key's serial is handed out again, and gaps are
    // never refilled: with keys 0x10000001 and 0x10000005 the next serial is 0x10000006.
    std::uint64_t next = first_serial;
    for (const auto& key : keys_)
        next = std::max(next, serial_value(*key) + 1);
    return serial_bytes(next);
}

std::shared_ptr<SimKey> SimInstallation::create_key(std::uint8_t family) {
    auto key = std::make_shared<SimKey>(family, next_serial());
    keys_.push_back(key);
    return key;
}

std::shared_ptr<SimKey> SimInstallation::create_kind_key(KindKey kind) {
    auto key = SimKey::kind_key(kind.kind, kind.number, next_serial());
    keys_.push_back(key);
    return key;
}

bool SimInstallation::add_key(std::shared_ptr<SimKey> key) {
    // The match is on the six ROM serial bytes only, so a key of another family with a serial
    // already held is refused too.
    if (find_key(serial_bytes(serial_value(*key)))) return false;
    keys_.push_back(std::move(key));
    return true;
}

std::shared_ptr<SimKey> SimInstallation::find_key(const std::array<std::uint8_t, 6>& serial) const {
    for (const auto& key : keys_)
        if (std::equal(serial.begin(), serial.end(), key->rom.begin() + 1)) return key;
    return nullptr;
}

SimLock* SimInstallation::create_lock(std::uint32_t value) {
    // Checked before the PROG keys are made, so a refused value creates no keys.
    if (find_lock(value)) return nullptr;
    auto lock = std::make_unique<SimLock>(value);
    // Only the low 16 bits of the clock survive the cast, the same range the counter wraps in.
    lock->minutes = static_cast<std::uint16_t>(clock_);
    const auto first = create_kind_key({kind_prog, 0});
    const auto second = create_kind_key({kind_prog, 0});
    lock->set_prog_pair(serial_bytes(serial_value(*first)), serial_bytes(serial_value(*second)));
    locks_.push_back(std::move(lock));
    return locks_.back().get();
}

bool SimInstallation::add_lock(std::unique_ptr<SimLock> lock) {
    if (find_lock(lock->number)) return false;
    locks_.push_back(std::move(lock));
    return true;
}

SimLock* SimInstallation::find_lock(std::uint32_t value) const {
    for (const auto& lock : locks_)
        if (lock->number == value) return lock.get();
    return nullptr;
}

void SimInstallation::cable(SimLock* lock) {
    cabled_ = lock;
    box_->cable(lock);
}

void SimInstallation::advance(std::int64_t minutes) {
    clock_ += minutes;
    // Each counter wraps modulo 65536, and a negative step moves it back.
    for (const auto& lock : locks_)
        lock->minutes = static_cast<std::uint16_t>(lock->minutes + minutes);
}

}  // namespace warden::sim
