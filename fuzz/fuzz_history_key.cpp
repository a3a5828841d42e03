// A history key's memory, whatever it holds: the records and banks found lie inside the key,
// and the configuration and history of each, taken where its layout puts them, decode into
// lines as the lists show them.
#include <cstdlib>

#include "readback_lines.h"
#include "transfer/history_key.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace warden;
    if (size > static_cast<std::size_t>(hist_bank_count * hist_bank_size)) return -1;
    fuzz::load_sample_database();
    static constexpr std::uint8_t when[6] = {46, 11, 12, 9, 30, 0};
    const std::span<const std::uint8_t> memory(data, size);

    const hist_key_report report = describe_history_key(memory);
    for (const hist_bank_report& bank : report.banks) {
        const hist_layout& layout =
            report.full_size ? hist_full_size_layout() : hist_bank_layout(bank.lock);
        if (bank.base < 0 || static_cast<std::size_t>(bank.base + layout.extent) > size)
            std::abort();
        if (bank.empty) continue;
        readback_context rb;
        std::copy_n(bank.header, 3, rb.header);
        rb.lock = bank.lock;
        rb.collected = fuzz::collection_date(when);
        const auto part = [&](int start, int end) {
            return memory.subspan(static_cast<std::size_t>(bank.base + start),
                                  static_cast<std::size_t>(end - start));
        };
        fuzz::decode_all(part(layout.config_start, layout.config_end), rb);
        fuzz::decode_all(part(layout.history_start, layout.history_end), rb);
    }
    return 0;
}
