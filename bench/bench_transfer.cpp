// Transfers to and from a lock through the interface box at 9600 baud, two stop bits, with 1 ms
// of turnaround per write, on the simulated box and lock, in modeled time; and the memory-key
// write of a lock image through the passive reader. Counters: the modeled time of one transfer,
// its round trips (writes), and its ratio to the line-rate limit (box: every character that
// crosses the line either way, 11 bit-times at 9600 baud; reader: 10 bit-times of 115200 baud
// per 1-Wire time slot).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "base/operator.h"
#include "base/parm_ram.h"
#include "db/database.h"
#include "db/records.h"
#include "keylink/com_port.h"
#include "keylink/key_memory.h"
#include "sim/sim_lock.h"
#include "sim/sim_rig.h"
#include "transfer/box_transfer.h"
#include "transfer/lock_transfer.h"

namespace {

using namespace warden;

constexpr std::uint32_t lock_number = 0x2000'0123;
const sim::Serial prog_serial{0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
constexpr double box_char_us = 11 * 1e6 / 9600;
constexpr double slot_us = 10 * 1e6 / 115200;

// The operator presents the lock's PROG key whenever the box waits for it.
class PresentingOperator final : public SilentOperator {
public:
    explicit PresentingOperator(sim::SimLock& lock) : lock_(lock) {}
    void pump() override {
        if (lock_.waiting_for_prog()) lock_.present(*prog_);
    }

private:
    sim::SimLock& lock_;
    std::shared_ptr<sim::SimKey> prog_ = sim::SimKey::kind_key(0, 0, prog_serial);
};

// A scratch working directory for the database a transfer stamps.
class ScratchDir {
public:
    ScratchDir() : previous_(std::filesystem::current_path()) {
        dir_ = std::filesystem::temp_directory_path() / "warden_bench_transfer";
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    ~ScratchDir() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

void one_lock_database() {
    reset_database();
    alloc_m(block_slack);
    std::vector<std::uint8_t> record(ser_rec::size, 0);
    for (int i = 0; i < 4; ++i)
        record[ser_rec::number + i] = static_cast<std::uint8_t>(lock_number >> (8 * i));
    record[ser_rec::appellation] = 'P';
    record[ser_rec::model] = 0x22;
    append_ser(nullptr, record.data());
    set_current_record(0);
}

struct Site {
    ScratchDir dir;
    sim::SimRig rig;
    sim::SimLock lock{lock_number};
    PresentingOperator op{lock};

    explicit Site(bool box) {
        reset_com_port();
        reset_key_memory();
        install_operator(&op);
        one_lock_database();
        for (std::size_t i = 4; i < 4192; ++i)
            lock.memory[i] = static_cast<std::uint8_t>(i * 13);
        lock.set_prog_pair(prog_serial, prog_serial);
        if (box) {
            rig.plug_box(1).cable(&lock);
            rig.faults(1).turnaround_us = 1000;
        } else {
            rig.plug_reader(1);
            rig.faults(1).turnaround_us = 1000;
            rig.place(0x0C, {0x31, 0x32, 0x33, 0x34, 0x35, 0x36});
        }
    }
    ~Site() {
        install_operator(nullptr);
        reset_database();
    }

    // The box found and the lock announced: what comes next is the transfer itself.
    void connect() {
        if (com_init(nullptr, mode_lock) != link_box || lec_entet(nullptr) != 1) std::abort();
    }
};

struct Totals {
    double modeled_us = 0;
    long writes = 0;
    long chars = 0;
};

template <typename Transfer>
void run_box(benchmark::State& state, Transfer transfer) {
    Site site(true);
    Totals t;
    for (auto _ : state) {
        site.connect();
        const double start = site.rig.clock.now_us;
        const long writes = site.rig.stats.writes;
        const long chars = site.rig.stats.chars + site.rig.stats.answers;
        if (!transfer()) state.SkipWithError("the transfer failed");
        box_command(nullptr, cmd_end);
        t.modeled_us += site.rig.clock.now_us - start;
        t.writes += site.rig.stats.writes - writes;
        t.chars += site.rig.stats.chars + site.rig.stats.answers - chars;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["modeled_s"] = t.modeled_us / n / 1e6;
    state.counters["round_trips"] = static_cast<double>(t.writes) / n;
    state.counters["limit_s"] = static_cast<double>(t.chars) * box_char_us / n / 1e6;
    state.counters["ratio"] = t.modeled_us / (static_cast<double>(t.chars) * box_char_us);
}

// Commands 1 and 3 around the type map and the six planes (250 blocks), and command 0.
void BM_BoxImageWrite(benchmark::State& state) {
    for (int i = 164; i < 4188; ++i)
        ram[i] = static_cast<std::uint8_t>(i * 17 + 3);
    run_box(state, [] {
        if (!box_command(nullptr, cmd_start_image)) return false;
        if (!set_tfr_d(nullptr, 160, 164, 164, tfr_write)) return false;
        for (int p = 0; p < 6; ++p) {
            const auto at = static_cast<std::uint16_t>(328 + 644 * p);
            if (!set_tfr_d(nullptr, 640, at, at, tfr_write)) return false;
        }
        return box_command(nullptr, cmd_keep_image) == 1;
    });
}
BENCHMARK(BM_BoxImageWrite)->Unit(benchmark::kMillisecond);

// The whole configuration, 4192 bytes from 0 (262 blocks), command 2 and command 0.
void BM_BoxConfigurationRead(benchmark::State& state) {
    run_box(state, [] {
        return set_tfr_d(nullptr, 4192, 0, 0, tfr_read) == 1 &&
               box_command(nullptr, cmd_read_done) == 1;
    });
}
BENCHMARK(BM_BoxConfigurationRead)->Unit(benchmark::kMillisecond);

// The memory-key programming as the operator runs it: the reader found, the key identified, the
// image built and written range by range, the transfer date saved.
void BM_MemoryKeyProgramming(benchmark::State& state) {
    Site site(false);
    double modeled_us = 0;
    long writes = 0;
    long slots = 0;
    for (auto _ : state) {
        const double start = site.rig.clock.now_us;
        const long w = site.rig.stats.writes;
        const long s = site.rig.bus.slots;
        if (!tfr_sur_clef(nullptr)) state.SkipWithError("the key was not written");
        modeled_us += site.rig.clock.now_us - start;
        writes += site.rig.stats.writes - w;
        slots += site.rig.bus.slots - s;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["modeled_s"] = modeled_us / n / 1e6;
    state.counters["round_trips"] = static_cast<double>(writes) / n;
    state.counters["limit_s"] = static_cast<double>(slots) * slot_us / n / 1e6;
    state.counters["ratio"] = modeled_us / (static_cast<double>(slots) * slot_us);
}
BENCHMARK(BM_MemoryKeyProgramming)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
