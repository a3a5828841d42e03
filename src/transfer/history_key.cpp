#include "transfer/history_key.h"

#include <numeric>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "base/parm_ram.h"
#include "keylink/com_port.h"
#include "keylink/key_memory.h"
#include "keylink/link.h"
#include "lists/list_modes.h"
#include "present/dates.h"
#include "present/readback.h"

namespace warden {

namespace {

constexpr int bank_tail = 2038;

// The full-size record: the lock's configuration as the lock keeps it, its event history, then
// the tail at 8182.
constexpr hist_layout full_size{0, 4192, 4192, 8182, 8182, 8186, 8187, 8192};
// The bank of a lock numbered below 10 has neither marker nor checksums. Its ring of 113 slots
// takes 2 + 9 x 113 = 1019 bytes from 1024, so that its last byte is bank byte 2042, which this
// layout leaves free: the history is read through 2042, or the last slot would lose the top
// byte of its serial number. The tail read at 2038 gives the lock value from 2044.
constexpr hist_layout short_bank{0, 1024, 1024, 2043, bank_tail, -1, -1, hist_bank_size};
constexpr hist_layout checked_bank{0, 1027, 1027, 2038, bank_tail, 2042, 2043, hist_bank_size};

constexpr int lock_value_offset = 6;  // in the tail, after the marker and the two checksums

constexpr const char* not_history_text = " Ce n'est pas une clef historique ";
constexpr auto damaged_text = " Données Clef historique \r        Endomagées "_cp;
constexpr auto no_data_text = " Pas de donnée disponible sur clef Historique "_cp;
constexpr const char* erase_question = "effacement memoire";
constexpr const char* erase_failed_text = " Erreur effacement clef Historique\r";

hist_read_end tell(Owner owner, std::string_view text) {
    Message(owner, text, tpl_info);
    return hist_read_end::stopped;
}

// A read that failed once the key was identified: the key went away, or the adapter did.
hist_read_end tell_read_failure(Owner owner, std::int16_t code) {
    if (code == reset_silent || code == reset_no_port)
        return tell(owner, "PAS de LECTEUR detect\xE9");
    return tell(owner, " Erreur de lecture :\r Clef illisible ");
}

std::uint8_t sum_of(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

hist_read tell_stop(Owner owner, std::string_view text) {
    tell(owner, text);
    return {};
}

hist_read read_failure_stop(Owner owner, std::int16_t code) {
    tell_read_failure(owner, code);
    return {};
}

// Bytes 0, 2 and 3 of the record or bank at `base` into config_ser, silently.
std::int16_t read_header(int base) {
    const std::int16_t read = lec_ram_clef(silent_read, base, base + 4, nullptr);
    if (read != reset_key) return read;
    config_ser[0] = ram[0];
    config_ser[1] = ram[2];
    config_ser[2] = ram[3];
    return read;
}

struct Range {
    int start, end;  // end excluded
};

Range part_range(hist_part part, const hist_layout& layout) {
    if (part == hist_part::events) return {layout.history_start, layout.history_end};
    return {layout.config_start, layout.config_end};
}

// Reads the part's range under its titled progress window and checks its checksum.
hist_read_end read_part(Owner owner, hist_part part, int base, const hist_layout& layout) {
    const bool events = part == hist_part::events;
    const Range range = part_range(part, layout);
    const int sum = events ? layout.history_sum : layout.config_sum;
    const std::int16_t read = lec_ram_clef(owner, base + range.start, base + range.end,
                                           events ? "Lecture historique" : "Lecture Configuration");
    if (read == -1) return hist_read_end::stopped;
    if (read != reset_key) return tell_read_failure(owner, read);
    if (sum < 0) return hist_read_end::shown;
    const std::int16_t check = verf_sum(base + sum, sum_1);
    if (check == -1) return tell(owner, damaged_text);
    if (check != 2) return tell_read_failure(owner, check);
    return hist_read_end::shown;
}

hist_bank_report describe_bank(std::span<const std::uint8_t> bank, int base, bool record) {
    hist_bank_report report{};
    report.base = base;
    report.empty = bank[0] == 0;
    if (report.empty) return report;
    report.header[0] = bank[0];
    report.header[1] = bank[2];
    report.header[2] = bank[3];
    const int tail = record ? full_size.tail : bank_tail;
    report.marker = get_u32(&bank[static_cast<std::size_t>(tail)]);
    report.lock = get_u32(&bank[static_cast<std::size_t>(tail + lock_value_offset)]);
    const hist_layout& layout = record ? full_size : hist_bank_layout(report.lock);
    report.marker_checked = !record && layout.config_sum >= 0;
    report.checksums_apply = layout.config_sum >= 0;
    if (!report.checksums_apply) return report;
    const auto sum = [&](int start, int end, int at) {
        const auto range =
            bank.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
        return sum_of(range) == bank[static_cast<std::size_t>(at)];
    };
    report.config_sum_ok = sum(layout.config_start, layout.config_end, layout.config_sum);
    report.history_sum_ok = sum(layout.history_start, layout.history_end, layout.history_sum);
    return report;
}

}  // namespace

const hist_layout& hist_full_size_layout() {
    return full_size;
}

const hist_layout& hist_bank_layout(std::uint32_t lock) {
    return lock < hist_checked_locks ? short_bank : checked_bank;
}

int hist_key_size(std::uint8_t family) {
    if (family == family_hist_16) return hist_bank_size;
    if (family == family_hist_64) return hist_bank_count * hist_bank_size;
    return 0;
}

hist_key_report describe_history_key(std::span<const std::uint8_t> memory) {
    hist_key_report report{};
    report.full_size = !memory.empty() && memory[0] == layout_full_size;
    const int extent = report.full_size ? full_size.extent : hist_bank_size;
    report.fits = static_cast<int>(memory.size()) >= extent;
    for (int base = 0; report.fits && base + extent <= static_cast<int>(memory.size());
         base += extent) {
        const auto bank =
            memory.subspan(static_cast<std::size_t>(base), static_cast<std::size_t>(extent));
        report.banks.push_back(describe_bank(bank, base, report.full_size));
    }
    return report;
}

hist_read lec_clef_hist(Owner owner, hist_part part, const bank_chooser& choose_bank) {
    if (com_init(owner, mode_key) == 0) return {};
    if (lec_ident(owner) == -1) return {};
    const std::uint8_t family = code_clef[0];
    const int key_size = hist_key_size(family);
    if (key_size == 0) return tell_stop(owner, not_history_text);

    std::int16_t header = read_header(0);
    if (header != reset_key) return read_failure_stop(owner, header);
    const bool record = config_ser[0] == layout_full_size;

    int base = 0;
    if (family == family_hist_64 && !record) {
        const int bank = choose_bank();
        if (bank < 0 || bank >= hist_bank_count) return {};
        base = bank * hist_bank_size;
        // The header bytes describe the lock of the bank read, not the one of bank 0.
        header = read_header(base);
        if (header != reset_key) return read_failure_stop(owner, header);
    }
    if (config_ser[0] == 0) return tell_stop(owner, no_data_text);
    // A full-size record claimed by a 2 KiB key would be read past the key's memory.
    if (record && full_size.extent > key_size) return tell_stop(owner, damaged_text);

    const int tail = record ? full_size.tail : bank_tail;
    const std::int16_t number = lec_nbr_ser(base, tail);
    if (number != 2) return read_failure_stop(owner, number);
    const hist_layout& layout = record ? full_size : hist_bank_layout(nbr_ser);

    if (read_part(owner, part, base, layout) != hist_read_end::shown) return {};
    if (part == hist_part::events) {
        if (!operator_seam().ask_date(owner)) return {};
        date_h = date_o;
    }
    parm_ram[0] = part == hist_part::events ? mode_events : mode_key_config;
    const Range range = part_range(part, layout);
    return {hist_read_end::shown, static_cast<std::size_t>(range.end - range.start)};
}

bool efface_clef_hist(Owner owner) {
    if (Message(owner, erase_question, tpl_erase_confirm) != 1) return false;
    if (com_init(owner, mode_key) == 0) return false;
    if (lec_ident(owner) == -1) return false;
    const std::uint8_t family = code_clef[0];
    if (hist_key_size(family) == 0) {
        Message(owner, not_history_text, tpl_info);
        return false;
    }
    // A 2 KiB key is not erased: the markers cleared are those of the four banks of an 8 KiB key.
    if (family == family_hist_64 && rst_clef_64k() == 1) return true;
    Message(owner, erase_failed_text, tpl_info);
    return false;
}

}  // namespace warden
