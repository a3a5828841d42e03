// History keys: what a lock leaves on a key presented to it (its configuration and its event
// ring, as one full-size record or in banks of 2048 bytes, one bank per lock), reading them back
// for the lists, and erasing such a key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "base/operator.h"

namespace warden {

inline constexpr std::uint8_t family_hist_16 = 0x0A;  // "HIST 16", 2048 bytes, one bank
inline constexpr std::uint8_t family_hist_64 = 0x0C;  // "HIST 64", 8192 bytes

inline constexpr int hist_bank_size = 2048;
inline constexpr int hist_bank_count = 4;
// A bank of a lock numbered this or more carries a marker and two checksums.
inline constexpr std::uint32_t hist_checked_locks = 10;
inline constexpr std::uint32_t hist_bank_marker = 0x5AA5AA55;  // little-endian on the key

// Where a lock's data lie, from the start of its bank (or of the key, for the full-size record).
// Ranges are [start, end): end excluded.
struct hist_layout {
    int config_start, config_end;
    int history_start, history_end;
    int tail;         // marker (4 bytes), the two checksums, then the lock value (4 bytes)
    int config_sum;   // -1: no checksum in this layout
    int history_sum;  // -1: no checksum in this layout
    int extent;       // bytes the layout spans
};

// The full-size record, recognised by the value 9 in key byte 0.
const hist_layout& hist_full_size_layout();
// The bank of the lock whose value is `lock`: the short bank below 10, else the checked bank.
const hist_layout& hist_bank_layout(std::uint32_t lock);

// 0 for a key of neither history family.
int hist_key_size(std::uint8_t family);

// What a history key holds, from its whole memory image: the full-size record or the banks.
struct hist_bank_report {
    int base;
    bool empty;              // the bank's first byte is 0: the remaining fields mean nothing
    std::uint8_t header[3];  // its bytes 0, 2 and 3, as the reading keeps them in config_ser
    std::uint32_t lock;
    std::uint32_t marker;
    bool marker_checked;   // a bank of a lock numbered 10 or more
    bool checksums_apply;  // such a bank, or the full-size record
    bool config_sum_ok;
    bool history_sum_ok;
};

struct hist_key_report {
    bool full_size;                       // one record over the whole key
    bool fits;                            // false: the full-size record on a 2 KiB key
    std::vector<hist_bank_report> banks;  // the record, or each bank in order
};

hist_key_report describe_history_key(std::span<const std::uint8_t> memory);

// The part of a history key to read.
enum class hist_part { authorizations, events };

enum class hist_read_end {
    shown,    // ram holds the part read; the list of parm_ram byte 0 may open
    stopped,  // nothing to show; the operator was told why, or left, or cancelled
};

struct hist_read {
    hist_read_end end = hist_read_end::stopped;
    std::size_t length = 0;  // bytes of ram from 0 that hold the part read, once shown
};

// The bank chooser: the bank number 0..3 to read, or -1 to stop.
using bank_chooser = std::function<int()>;

// "Lecture Habilitation" / "Lecture Evenement" of the memory-key menu: identifies the key on the
// reader, finds the record (asking the chooser for the bank of an 8 KiB banked key), reads the
// configuration or the history into ram from byte 0 with its checksum checked where the layout
// has one, and, for the history, asks the collection date into date_h. On `shown`, config_ser,
// nbr_ser, code_verf and parm_ram byte 0 (0 authorizations, 1 events) describe what ram holds.
hist_read lec_clef_hist(Owner owner, hist_part part, const bank_chooser& choose_bank);

// "Efface clef Hist": asks, then clears the bank markers of a family 0x0C key. True once erased.
bool efface_clef_hist(Owner owner);

}  // namespace warden
