// Key memory through the passive reader on a USB adapter: 1 ms of turnaround per write, in
// modeled time. Counters: the modeled time of one operation, its round trips (writes), and its
// ratio to the line-rate limit (10 bit-times of 115200 baud per 1-Wire time slot).
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "keylink/com_port.h"
#include "keylink/key_memory.h"
#include "sim/sim_lock_history.h"
#include "sim/sim_rig.h"
#include "transfer/history_key.h"

namespace {

using namespace warden;

constexpr double slot_us = 10 * 1e6 / 115200;

struct Reader {
    sim::SimRig rig;
    std::shared_ptr<sim::SimKey> key;

    Reader() {
        reset_com_port();
        rig.plug_reader(1);
        rig.faults(1).turnaround_us = 1000;
        key = rig.place(0x0C, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
        for (std::size_t i = 0; i < key->memory.size(); ++i)
            key->memory[i] = static_cast<std::uint8_t>(i * 31);
        if (com_init(nullptr, mode_key) != link_reader || lec_ident(nullptr) != 0) std::abort();
    }
};

struct Totals {
    double modeled_us = 0;
    long writes = 0;
    long slots = 0;
};

template <typename Operation>
void run(benchmark::State& state, Reader& r, Operation operation) {
    Totals t;
    for (auto _ : state) {
        const double start = r.rig.clock.now_us;
        const long writes = r.rig.stats.writes;
        const long slots = r.rig.bus.slots;
        if (!operation()) state.SkipWithError("the key operation failed");
        t.modeled_us += r.rig.clock.now_us - start;
        t.writes += r.rig.stats.writes - writes;
        t.slots += r.rig.bus.slots - slots;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["modeled_s"] = t.modeled_us / n / 1e6;
    state.counters["round_trips"] = static_cast<double>(t.writes) / n;
    state.counters["limit_s"] = static_cast<double>(t.slots) * slot_us / n / 1e6;
    state.counters["ratio"] = t.modeled_us / (static_cast<double>(t.slots) * slot_us);
}

void BM_ReadWholeMemoryKey(benchmark::State& state) {
    Reader r;
    run(state, r, [] { return lec_ram_clef(silent_read, 0, 8192, nullptr) == 2; });
}
BENCHMARK(BM_ReadWholeMemoryKey)->Unit(benchmark::kMillisecond);

// The ranges of a lock image written on a memory key, checksum byte 4188 last.
void BM_WriteLockImage(benchmark::State& state) {
    Reader r;
    for (int i = 160; i <= 4188; ++i)
        ram[i] = static_cast<std::uint8_t>(i * 17 + 3);
    std::vector<std::pair<int, int>> ranges{{160, 164}, {164, 324}};
    for (int p = 0; p < 5; ++p)
        ranges.emplace_back(328 + 644 * p, 328 + 644 * p + 640);
    ranges.emplace_back(3548, 4189);
    int window = 0;
    run(state, r, [&] {
        for (const auto& [start, end] : ranges)
            if (writ_clef_64K(start < 328 ? &window : nullptr, start, end, start, 4188) != 1)
                return false;
        return true;
    });
}
BENCHMARK(BM_WriteLockImage)->Unit(benchmark::kMillisecond);

// An operator who confirms the collection date at once.
struct DateConfirmed final : SilentOperator {
    bool ask_date(Owner) override { return true; }
};

// The whole of a full-size history record read back as the memory-key menu reads it: the
// configuration (4192 bytes), then the history (3990 bytes), each after the key's identity, its
// header and its tail, with both checksums checked.
void BM_ReadHistoryKey(benchmark::State& state) {
    Reader r;
    std::vector<std::uint8_t> lock(8192);
    for (std::size_t i = 0; i < lock.size(); ++i)
        lock[i] = static_cast<std::uint8_t>(i * 29 + 7);
    lock[4192] = 0x90;  // a wrapped ring
    lock[4193] = 0x62;
    if (!sim::write_history_key(lock, 0x20000000u + 123, *r.key, sim::HistForm::full_size))
        std::abort();
    DateConfirmed seam;
    install_operator(&seam);
    int window = 0;
    const auto no_bank = [] { return -1; };
    run(state, r, [&] {
        return lec_clef_hist(&window, hist_part::authorizations, no_bank).end ==
                   hist_read_end::shown &&
               lec_clef_hist(&window, hist_part::events, no_bank).end == hist_read_end::shown;
    });
    install_operator(nullptr);
}
BENCHMARK(BM_ReadHistoryKey)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
